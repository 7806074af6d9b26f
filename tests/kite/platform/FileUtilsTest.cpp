/*
 * Tests the FileUtils singleton against real files in scratch and resource folders. The covered
 * areas are search path normalisation, the order in which candidate paths are tried, the full-path
 * cache and what purges it, and the lookup dictionary. They also cover whole-file and zip entry
 * reads, existence and size queries, and directory creation, removal and rename. The fixture
 * supplies `files`, `scratch` and the `resource` helper, which tests use as returning the full
 * path of the file it writes. The full-path cache persists across lookups, so tests that change
 * files on disk purge it before asking again.
 */
#include "kite/platform/FileUtils.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "kite/base/ZipUtils.h"
#include "tests/kite/platform/FileUtilsFixture.h"
#include "tests/support/WriterlessFifo.h"

namespace {

using kite::FileUtils;
using kite::Value;
using kite::ValueMap;
using Strings = std::vector<std::string>;

class FileUtilsTest : public kite_test::FileUtilsFixture {};

// With nothing set, the one search path and the one resolution are both the empty entry, so a name
// is tried once, relative to the root with no resolution folder.
TEST_F(FileUtilsTest, OneInstanceSearchingTheRootWithTheEmptyResolution) {
    EXPECT_EQ(FileUtils::getInstance(), files);
    EXPECT_EQ(files->getSearchPaths(), Strings{""});
    EXPECT_EQ(files->getSearchResolutionsOrder(), Strings{""});
    EXPECT_TRUE(files->isPopupNotify());
}

// An empty list becomes {""}. Each other entry gains a trailing slash, and "" is appended last
// unless it is already present, where it keeps its place: {"a", "b/", "/abs"} gives {"a/", "b/",
// "/abs/", ""}.
TEST_F(FileUtilsTest, SearchOrderSettersNormalise) {
    files->setSearchPaths({});
    EXPECT_EQ(files->getSearchPaths(), Strings{""});
    files->setSearchPaths({"a", "b/", "/abs"});
    EXPECT_EQ(files->getSearchPaths(), (Strings{"a/", "b/", "/abs/", ""}));
    files->setSearchPaths({"", "x"});
    EXPECT_EQ(files->getSearchPaths(), (Strings{"", "x/"}));

    files->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(files->getSearchResolutionsOrder(), (Strings{"hd/", ""}));
    files->setSearchResolutionsOrder({"hd", "", "sd/"});
    EXPECT_EQ(files->getSearchResolutionsOrder(), (Strings{"hd/", "", "sd/"}));
    // Passing true puts the entry in front; the default appends it after the existing "" and
    // "sd/".
    files->addSearchResolutionsOrder("ld", true);
    files->addSearchResolutionsOrder("xd");
    EXPECT_EQ(files->getSearchResolutionsOrder(), (Strings{"ld/", "hd/", "", "sd/", "xd/"}));
}

// Two search paths times three resolutions (r1, r2 and the appended "") give six candidates. The
// resolution folder goes between the name's directory and its file name.
TEST_F(FileUtilsTest, CandidatesRunSearchPathsOuterAndResolutionsInner) {
    std::string s1 = scratch.makeFolder("s1") + "/";
    std::string s2 = scratch.makeFolder("s2") + "/";
    files->setSearchPaths({s1, s2});
    files->setSearchResolutionsOrder({"r1", "r2"});
    // Candidates for "pics/a.png", best first; each round removes the winner.
    const Strings order = {"s1/pics/r1/a.png", "s1/pics/r2/a.png", "s1/pics/a.png",
                           "s2/pics/r1/a.png", "s2/pics/r2/a.png", "s2/pics/a.png"};
    for (const std::string& candidate : order) {
        scratch.write(candidate, "x");
    }
    for (const std::string& candidate : order) {
        // Without the purge, the cache would keep returning the winner that the previous round
        // removed.
        files->purgeCachedEntries();
        EXPECT_EQ(files->fullPathForFilename("pics/a.png"), scratch.at(candidate));
        ::remove(scratch.at(candidate).c_str());
    }
    files->purgeCachedEntries();
    // Once every candidate is gone, the lookup reports failure as the empty string.
    EXPECT_EQ(files->fullPathForFilename("pics/a.png"), "");
}

TEST_F(FileUtilsTest, RelativeNamesAreBundleResourcesAndAbsoluteOnesAreTakenAsGiven) {
    std::string top = resource("myhero.json");
    std::string inner = resource("gamescene/pauseButton.png");
    EXPECT_EQ(files->fullPathForFilename("myhero.json"), top);
    EXPECT_EQ(files->fullPathForFilename("gamescene/pauseButton.png"), inner);
    // Only the bundle root is searched, so a file that lives in gamescene is not found by its bare
    // name.
    EXPECT_EQ(files->fullPathForFilename("pauseButton.png"), "");
    EXPECT_EQ(files->fullPathForFilename(""), "");
    // An absolute name comes back unchanged without any check on disk, and neither it nor the
    // empty name enters the cache.
    EXPECT_EQ(files->fullPathForFilename("/x/y.png"), "/x/y.png");
    EXPECT_TRUE(files->getFullPathCache().count("myhero.json"));
    EXPECT_FALSE(files->getFullPathCache().count("/x/y.png"));
    EXPECT_FALSE(files->getFullPathCache().count(""));

    files->setSearchResolutionsOrder({"hd"});
    std::string hd = resource("gamescene/hd/pauseButton.png");
    EXPECT_EQ(files->fullPathForFilename("gamescene/pauseButton.png"), hd);
}

TEST_F(FileUtilsTest, TheCacheAnswersUntilPurgedAndSettersPurgeIt) {
    std::string path = resource("ring.png");
    ASSERT_EQ(files->fullPathForFilename("ring.png"), path);
    ::remove(path.c_str());
    // The cache still answers with the removed file's path.
    EXPECT_EQ(files->fullPathForFilename("ring.png"), path);
    files->addSearchResolutionsOrder("sd", true);
    // Adding a resolution does not purge the cache, unlike the three setters checked below.
    EXPECT_EQ(files->fullPathForFilename("ring.png"), path);
    files->purgeCachedEntries();
    EXPECT_EQ(files->fullPathForFilename("ring.png"), "");

    // The unary plus turns each captureless lambda into a plain function pointer, giving the
    // braced list a single element type.
    for (auto purge : {+[](FileUtils* f) { f->setSearchPaths({}); },
                       +[](FileUtils* f) { f->setSearchResolutionsOrder({}); },
                       +[](FileUtils* f) { f->setFilenameLookupDictionary({}); }}) {
        // The file is written again on every round because the first half of the test removed it.
        resource("ring.png");
        ASSERT_FALSE(files->fullPathForFilename("ring.png").empty());
        purge(files);
        EXPECT_TRUE(files->getFullPathCache().empty());
    }
}

TEST_F(FileUtilsTest, TheLookupDictionaryRedirectsAndTheCacheKeepsTheAskedName) {
    std::string b = resource("b.png");
    files->setFilenameLookupDictionary({{"a.png", Value("b.png")}});
    EXPECT_EQ(files->fullPathForFilename("a.png"), b);
    EXPECT_EQ(files->getFullPathCache().at("a.png"), b);
    EXPECT_FALSE(files->getFullPathCache().count("b.png"));
    // The name is redirected through the dictionary and then joined to the relative file's
    // directory, so "/levels/one/map.json" gives "/levels/one/" plus "b.png".
    EXPECT_EQ(files->fullPathFromRelativeFile("a.png", "/levels/one/map.json"),
              "/levels/one/b.png");
    // The relative file has no directory part and "c.png" has no dictionary entry, so the name
    // comes back as given.
    EXPECT_EQ(files->fullPathFromRelativeFile("c.png", "map.json"), "c.png");
}

TEST_F(FileUtilsTest, LookupDictionaryFileNeedsVersionOne) {
    std::string target = resource("real.png");
    auto dictionaryFile = [&](const char* name, const std::string& metadata,
                              const std::string& filenames) {
        // Each file is a minimal plist whose root dict holds the metadata part followed by the
        // filenames table.
        resource(name, "<plist version=\"1.0\"><dict>" + metadata + filenames + "</dict></plist>");
    };
    const std::string table =
        "<key>filenames</key><dict><key>alias.png</key>"
        "<string>real.png</string></dict>";
    dictionaryFile("v2.plist",
                   "<key>metadata</key><dict><key>version</key><integer>2</integer>"
                   "</dict>",
                   table);
    dictionaryFile("nometa.plist", "", table);
    dictionaryFile("badmeta.plist", "<key>metadata</key><string>1</string>", table);
    dictionaryFile("v1.plist",
                   "<key>metadata</key><dict><key>version</key><integer>1</integer>"
                   "</dict>",
                   table);
    dictionaryFile("v1empty.plist",
                   "<key>metadata</key><dict><key>version</key>"
                   "<string>1</string></dict>",
                   "");

    // A version other than 1, missing metadata, metadata that is not a dict, and a missing file
    // are all refused, leaving alias.png unresolved.
    for (const char* ignored : {"v2.plist", "nometa.plist", "badmeta.plist", "missing.plist"}) {
        files->loadFilenameLookupDictionaryFromFile(ignored);
        EXPECT_EQ(files->fullPathForFilename("alias.png"), "") << ignored;
    }
    files->loadFilenameLookupDictionaryFromFile("v1.plist");
    EXPECT_EQ(files->fullPathForFilename("alias.png"), target);
    // This file stores its version as a string and has no filenames table, yet loading it still
    // drops the mapping loaded from v1.plist.
    files->loadFilenameLookupDictionaryFromFile("v1empty.plist");
    EXPECT_EQ(files->fullPathForFilename("alias.png"), "");
}

TEST_F(FileUtilsTest, WholeFileReads) {
    resource("zero.txt", std::string("ab\0cd", 5));
    resource("empty.txt", "");
    resource("folder/inside.txt", "in");
    const std::string binary("\x00\xFF\x01\r\n\x1A", 6);
    resource("data.bin", binary);

    // The string read stops at the embedded NUL, while the data read keeps all five bytes.
    EXPECT_EQ(files->getStringFromFile("zero.txt"), "ab");
    EXPECT_EQ(files->getDataFromFile("zero.txt").getSize(), 5);
    kite::Data data = files->getDataFromFile("data.bin");
    ASSERT_EQ(data.getSize(), 6);
    // CR, LF and the 0x1A byte come back unaltered from the binary read.
    EXPECT_EQ(std::memcmp(data.getBytes(), binary.data(), 6), 0);

    // An empty file, a directory, a missing name and the empty name all fail the same way in each
    // reader.
    for (const char* unreadable : {"empty.txt", "folder", "missing.txt", ""}) {
        EXPECT_TRUE(files->getDataFromFile(unreadable).isNull()) << unreadable;
        EXPECT_EQ(files->getStringFromFile(unreadable), "") << unreadable;
        // The size starts at 99 so the check shows that a failed read writes 0 to it.
        ssize_t size = 99;
        EXPECT_EQ(files->getFileData(unreadable, "rb", &size), nullptr) << unreadable;
        EXPECT_EQ(size, 0) << unreadable;
    }

    ssize_t size = 0;
    // The returned buffer belongs to the caller and is released with free.
    std::unique_ptr<unsigned char, decltype(&std::free)> bytes(
        files->getFileData("data.bin", "rb", &size), &std::free);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 6);
    EXPECT_EQ(std::memcmp(bytes.get(), binary.data(), 6), 0);
}

// Opening a FIFO for reading waits for a writer: the texture loader, then the cache's join,
// or the main thread in addImage would hang.
TEST_F(FileUtilsTest, WholeFileReadersRefuseAFifoWithoutBlocking) {
    // The lambdas' results are recorded through `refused`, because readReturns is only asked
    // whether the call came back. getStringFromFile is given the FIFO's full path while the others
    // use the bundle name, so both routes are covered.
    const kite_test::WriterlessFifo fifo(resources().at("stuck.png"));
    const struct {
        const char* reader;
        std::function<bool()> refuses;
    } readers[] = {
        {"getDataFromFile", [&] { return files->getDataFromFile("stuck.png").isNull(); }},
        {"getStringFromFile", [&] { return files->getStringFromFile(fifo.path()).empty(); }},
        {"getFileData",
         [&] {
             ssize_t size = 0;
             return files->getFileData("stuck.png", "rb", &size) == nullptr && size == 0;
         }},
        {"getValueMapFromFile", [&] { return files->getValueMapFromFile("stuck.png").empty(); }},
        {"getValueVectorFromFile",
         [&] { return files->getValueVectorFromFile("stuck.png").empty(); }},
    };
    for (const auto& r : readers) {
        bool refused = false;
        EXPECT_TRUE(fifo.readReturns([&] { refused = r.refuses(); })) << r.reader;
        EXPECT_TRUE(refused) << r.reader;
    }
}

TEST_F(FileUtilsTest, ExistenceAndSizes) {
    // `resource` returns the absolute path it wrote, which lets each query below be tried both by
    // the searched name and by the absolute path.
    std::string path = resource("sized.bin", std::string(1234, 'z'));
    EXPECT_TRUE(files->isFileExist("sized.bin"));
    EXPECT_TRUE(files->isFileExist(path));
    EXPECT_FALSE(files->isFileExist("missing.bin"));
    EXPECT_FALSE(files->isFileExist(scratch.at("missing.bin")));
    EXPECT_TRUE(files->isAbsolutePath("/a"));
    EXPECT_FALSE(files->isAbsolutePath("a/b"));
    EXPECT_FALSE(files->isAbsolutePath(""));

    EXPECT_EQ(files->getFileSize("sized.bin"), 1234);
    EXPECT_EQ(files->getFileSize(path), 1234);
    // A missing searched name yields 0 while a missing absolute path yields -1, so the two kinds
    // of failure report different sizes.
    EXPECT_EQ(files->getFileSize("missing.bin"), 0);
    EXPECT_EQ(files->getFileSize(scratch.at("missing.bin")), -1);
}

TEST_F(FileUtilsTest, WritablePathIsTheDocumentsFolderUnlessSet) {
    // By default the writable path is the scratch "documents" folder with a trailing slash, and
    // the stat below shows the folder exists on disk.
    EXPECT_EQ(files->getWritablePath(), scratch.at("documents") + "/");
    struct stat info;
    EXPECT_EQ(::stat(scratch.at("documents").c_str(), &info), 0);
    files->setWritablePath("/elsewhere/");
    EXPECT_EQ(files->getWritablePath(), "/elsewhere/");
}

// Counts the entries of /proc/self/fd, which include the descriptor opened to read that directory.
// That constant extra cancels out in a before-and-after comparison, and without /proc the count is
// 0 on both sides.
int openDescriptors() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir)) {
            ++count;
        }
        ::closedir(dir);
    }
    return count;
}

TEST_F(FileUtilsTest, CreateDirectoryMakesEveryPrefixAndClosesWhatItOpens) {
    ASSERT_TRUE(files->createDirectory(scratch.at("a/b/c")));
    EXPECT_TRUE(files->isDirectoryExist(scratch.at("a/b/c")));
    ASSERT_TRUE(files->createDirectory(scratch.at("one")));
    EXPECT_TRUE(files->isDirectoryExist(scratch.at("one")));
    // A doubled slash and a backslash are accepted, and the backslash ends up either inside a
    // folder name or treated as a separator.
    EXPECT_TRUE(files->createDirectory(scratch.at("a//b\\d/")));
    EXPECT_TRUE(files->isDirectoryExist(scratch.at("a/b\\d")) ||
                files->isDirectoryExist(scratch.at("a/b/d")));

    // Twenty creations with no rise in the open descriptor count show that each call releases what
    // it opened.
    int before = openDescriptors();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(files->createDirectory(scratch.at("a/b/c/n" + std::to_string(i))));
    }
    EXPECT_EQ(openDescriptors(), before);

    scratch.write("file", "x");
    // A prefix that is a regular file stops creation.
    EXPECT_FALSE(files->createDirectory(scratch.at("file/sub")));

    char* old = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(scratch.path().c_str()), 0);
    // A relative path resolves against the current directory, which is restored before the results
    // are checked.
    bool relative = files->createDirectory("r/s");
    ASSERT_EQ(::chdir(old), 0);
    std::free(old);
    EXPECT_TRUE(relative);
    EXPECT_TRUE(files->isDirectoryExist(scratch.at("r/s")));
}

TEST_F(FileUtilsTest, RemoveDirectoryOnlyRemovesTheTreeAsked) {
    scratch.write("tree/a/b.txt", "b");
    scratch.write("tree/c.txt", "c");
    scratch.write("outside/keep.txt", "keep");
    ASSERT_EQ(::symlink(scratch.at("outside").c_str(), scratch.at("tree/link").c_str()), 0);

    // Without a trailing slash the call refuses and leaves the tree in place.
    EXPECT_FALSE(files->removeDirectory(scratch.at("tree")));
    EXPECT_TRUE(scratch.exists("tree/c.txt"));
    EXPECT_FALSE(files->removeDirectory(""));
    EXPECT_FALSE(files->removeDirectory(scratch.at("absent/")));

    // The link to "outside" is removed as a link and not followed, so the file it points at
    // survives.
    EXPECT_TRUE(files->removeDirectory(scratch.at("tree/")));
    EXPECT_FALSE(scratch.exists("tree"));
    EXPECT_EQ(scratch.read("outside/keep.txt"), "keep");
}

// Asks for the removal of "/" in its spellings from a child process whose root is a scratch
// folder, so that a broken guard could only empty that folder. 0: all refused and nothing
// removed; 1: something went; 2: no way to change the root here.
int removeRootInsideAJail(FileUtils* files, const kite_test::ScratchFolder& jail) {
    // The child leaves with _exit to skip the parent's test-framework teardown. If a plain chroot
    // is not permitted, it tries again inside a new user namespace.
    pid_t child = ::fork();
    if (child == 0) {
        bool jailed = ::chroot(jail.path().c_str()) == 0 ||
                      (::unshare(CLONE_NEWUSER) == 0 && ::chroot(jail.path().c_str()) == 0);
        if (!jailed || ::chdir("/") != 0) {
            ::_exit(2);
        }
        bool refused = true;
        for (const char* root : {"/", "//", "/./", "/tmp/../", "/tmp/up/"}) {
            // The removal call sits before the `&&`, so every spelling is attempted even after one
            // has been accepted.
            refused = !files->removeDirectory(root) && refused;
        }
        struct stat info;
        ::_exit(refused && ::stat("/tmp/keep.txt", &info) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal counts as 1, because something may have been removed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

TEST_F(FileUtilsTest, RemoveDirectoryRefusesTheRootHoweverItIsSpelt) {
    scratch.write("tmp/keep.txt", "keep");
    // Inside the jail this link resolves to the jail's own root, which gives "/tmp/up/" as one
    // more spelling of "/".
    ASSERT_EQ(::symlink("/", scratch.at("tmp/up").c_str()), 0);
    int result = removeRootInsideAJail(files, scratch);
    if (result == 2) {
        GTEST_SKIP() << "cannot change the root directory here";
    }
    EXPECT_EQ(result, 0);
    // The parent checks the file from outside the jail as well.
    EXPECT_EQ(scratch.read("tmp/keep.txt"), "keep");
}

TEST_F(FileUtilsTest, RemoveAndRenameFiles) {
    scratch.write("old.txt", "data");
    std::string folder = scratch.path() + "/";
    // The folder argument ends with a slash and the two names are joined onto it.
    EXPECT_TRUE(files->renameFile(folder, "old.txt", "new.txt"));
    EXPECT_EQ(scratch.read("new.txt"), "data");
    // Renaming fails once the old name no longer exists, and a second removal of the same file
    // fails the same way.
    EXPECT_FALSE(files->renameFile(folder, "old.txt", "other.txt"));
    EXPECT_TRUE(files->removeFile(scratch.at("new.txt")));
    EXPECT_FALSE(files->removeFile(scratch.at("new.txt")));
}

TEST_F(FileUtilsTest, DirectoryExistenceSearchesAndCaches) {
    resource("levels/x.json");
    EXPECT_TRUE(files->isDirectoryExist(scratch.path()));
    EXPECT_FALSE(files->isDirectoryExist(scratch.at("missing")));

    files->setSearchPaths({resources().path()});
    EXPECT_TRUE(files->isDirectoryExist("levels"));
    // A relative hit is cached under the asked name as the found folder path, without a trailing
    // slash.
    EXPECT_EQ(files->getFullPathCache().at("levels"), resources().path() + "/levels");
    EXPECT_FALSE(files->isDirectoryExist("nothere"));
}

// An archive written with minizip. A raw entry is stored as given, with the declared size
// and checksum, so that an archive can lie about them.
class ZipArchive {
public:
    // Append mode 0 creates a new archive. The destructor's zipClose writes the central directory,
    // so an archive can only be read after its ZipArchive is destroyed.
    explicit ZipArchive(const std::string& path) : _zip(zipOpen(path.c_str(), 0)) {}
    ~ZipArchive() { zipClose(_zip, nullptr); }

    void add(const std::string& name, const std::string& bytes) {
        zipOpenNewFileInZip(_zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                            Z_DEFLATED, Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(_zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(_zip);
    }

    void addStored(const std::string& name, const std::string& bytes, uLong declaredSize,
                   uLong declaredCrc) {
        // Method 0, level 0 and raw 1 store the bytes unchanged, and zipCloseFileInZipRaw then
        // records the given size and CRC in place of computed ones.
        zipOpenNewFileInZip2(_zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1);
        zipWriteInFileInZip(_zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZipRaw(_zip, declaredSize, declaredCrc);
    }

private:
    zipFile _zip;
};

// Standard CRC-32 of the bytes, seeded with 0.
uLong crcOf(const std::string& bytes) {
    return crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
}

struct ZipRead {
    // The size starts at -7 so a test can see that the read always writes it.
    ssize_t size = -7;
    std::unique_ptr<unsigned char, decltype(&std::free)> bytes{nullptr, &std::free};
    std::string text() const {
        return std::string(reinterpret_cast<const char*>(bytes.get()), static_cast<size_t>(size));
    }
};

ZipRead readZip(FileUtils* files, const std::string& archive, const std::string& name) {
    ZipRead read;
    read.bytes.reset(files->getFileDataFromZip(archive, name, &read.size));
    return read;
}

// Besides a small deflated entry, the 300000-byte entry covers one that inflates to far more than
// its compressed size.
TEST_F(FileUtilsTest, ZipEntriesReadWholeOrNotAtAll) {
    const std::string archive = scratch.at("pack.zip");
    const std::string big(300000, 'q');
    const std::string stored = "stored bytes";
    {
        ZipArchive zip(archive);
        zip.add("dir/entry.txt", "hello zip");
        zip.add("big.bin", big);
        zip.add("empty", "");
        zip.addStored("stored", stored, stored.size(), crcOf(stored));
        zip.addStored("claims-more", stored, stored.size() + 5, crcOf(stored));
        zip.addStored("claims-less", stored, stored.size() - 5, crcOf(stored));
        zip.addStored("bad-crc", stored, stored.size(), crcOf(stored) ^ 1);
        zip.addStored("huge", stored, static_cast<uLong>(kite::ZipUtils::kMaxInflatedLength) + 1,
                      crcOf(stored));
    }

    EXPECT_EQ(readZip(files, archive, "dir/entry.txt").text(), "hello zip");
    EXPECT_EQ(readZip(files, archive, "big.bin").text(), big);
    EXPECT_EQ(readZip(files, archive, "stored").text(), stored);
    ZipRead empty = readZip(files, archive, "empty");
    // An empty entry comes back as a non-null buffer of size 0, which distinguishes it from a
    // failure.
    EXPECT_NE(empty.bytes, nullptr);
    EXPECT_EQ(empty.size, 0);

    scratch.write("not.zip", "PK but not really an archive");
    struct Case {
        std::string archive;
        std::string name;
    } failures[] = {
        {archive, "DIR/ENTRY.TXT"}, {archive, "missing"},         {archive, "claims-more"},
        {archive, "claims-less"},   {archive, "bad-crc"},         {archive, "huge"},
        {"", "dir/entry.txt"},      {scratch.at("not.zip"), "x"}, {scratch.at("none.zip"), "x"},
    };
    for (const Case& c : failures) {
        ZipRead read = readZip(files, c.archive, c.name);
        EXPECT_EQ(read.bytes, nullptr) << c.name;
        EXPECT_EQ(read.size, 0) << c.name;
    }
}

}  // namespace
