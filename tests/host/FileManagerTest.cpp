/*
 * Tests the shared FileManager against a scratch folder. It checks that paths exist for files and
 * folders, and that whole regular files are read with zero bytes and large sizes intact. A FIFO or
 * device is refused without the read blocking. Atomic writes must replace the content, keep an
 * existing file's permission bits and leave no temporary file, whether they succeed or fail. The
 * two helpers read the folder listing and mode bits straight through POSIX, not through the code
 * under test.
 */
#include "host/FileManager.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "host/PropertyList.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WriterlessFifo.h"

namespace {

using host::FileManager;
using kite_test::ScratchFolder;

// Lists a folder's names without "." and ".."; an unopenable folder gives an empty list. The order
// is readdir's, so the comparisons below only expect one entry.
std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        ::closedir(dir);
    }
    return names;
}

mode_t modeOf(const std::string& path) {
    struct stat info;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits; a failed stat gives 0.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(FileManager, ExistenceCountsFoldersAndFiles) {
    ScratchFolder scratch;
    FileManager& files = FileManager::shared();
    EXPECT_TRUE(files.fileExistsAtPath(scratch.write("a.txt", "x")));
    EXPECT_TRUE(files.fileExistsAtPath(scratch.makeFolder("sub")));
    EXPECT_FALSE(files.fileExistsAtPath(scratch.at("missing")));
    // An empty path counts as missing.
    EXPECT_FALSE(files.fileExistsAtPath(""));
}

TEST(FileManager, ContentsOfRegularFilesOnly) {
    ScratchFolder scratch;
    FileManager& files = FileManager::shared();
    // The zero byte in the middle checks that contents are not cut at the first NUL.
    const std::string withZero("ab\0cd", 5);
    EXPECT_EQ(files.contentsAtPath(scratch.write("zero.bin", withZero)), withZero);
    EXPECT_EQ(files.contentsAtPath(scratch.write("empty", "")), std::string());
    std::string big(200000, 'q');
    // One changed byte far into 200000 bytes catches a read that stops early or puts chunks out of
    // order.
    big[123456] = 'z';
    EXPECT_EQ(files.contentsAtPath(scratch.write("big", big)), big);
    // A folder and a missing path both give an empty result, while an empty file gives an empty
    // string.
    EXPECT_FALSE(files.contentsAtPath(scratch.makeFolder("folder")));
    EXPECT_FALSE(files.contentsAtPath(scratch.at("missing")));
}

// Opening a FIFO for reading waits for a writer: the reader would hang.
TEST(FileManager, AFifoInPlaceOfAFileIsRefusedWithoutBlocking) {
    ScratchFolder scratch;
    const kite_test::WriterlessFifo fifo(scratch.at("settings.plist"));
    bool refused = false;
    EXPECT_TRUE(fifo.readReturns([&] {
        refused = !FileManager::shared().contentsAtPath(fifo.path()) &&
                  !host::readPropertyListFile(fifo.path());
    }));
    EXPECT_TRUE(refused);
    EXPECT_EQ(FileManager::openRegularFile(fifo.path()), -1);
    // openRegularFile gives -1 for a FIFO and for a character device alike.
    EXPECT_EQ(FileManager::openRegularFile("/dev/null"), -1);
}

TEST(FileManager, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
    ScratchFolder scratch;
    FileManager& files = FileManager::shared();
    std::string path = scratch.at("store");
    ASSERT_TRUE(files.writeAtomically(path, "first"));
    EXPECT_EQ(scratch.read("store"), "first");
    // A newly made file gets mode 0644.
    EXPECT_EQ(modeOf(path), 0644u);

    ::chmod(path.c_str(), 0600);
    ASSERT_TRUE(files.writeAtomically(path, std::string("second\0!", 8)));
    EXPECT_EQ(scratch.read("store"), std::string("second\0!", 8));
    // After chmod to 0600 the replacement still has 0600, so an existing file's mode is carried
    // over rather than reset.
    EXPECT_EQ(modeOf(path), 0600u);
    // Only "store" is left in the folder, so no temporary file stays behind after either write.
    EXPECT_EQ(entriesOf(scratch.path()), std::vector<std::string>{"store"});
}

TEST(FileManager, FailedAtomicWriteKeepsTheOldFile) {
    ScratchFolder scratch;
    FileManager& files = FileManager::shared();
    // A path whose parent folders do not exist fails outright.
    EXPECT_FALSE(files.writeAtomically(scratch.at("no/such/folder/file"), "x"));

    // Over a folder: the rename fails, the folder stays and the temporary file goes.
    scratch.write("taken/inside", "kept");
    EXPECT_FALSE(files.writeAtomically(scratch.at("taken"), "x"));
    EXPECT_EQ(scratch.read("taken/inside"), "kept");
    // The listing holds only "taken", so the temporary file written beside it was removed after
    // the failed rename.
    EXPECT_EQ(entriesOf(scratch.path()), std::vector<std::string>{"taken"});
}

}  // namespace
