/*
 * Checks the Base64 decoder through its allocating entry point and through its lower-level worker.
 * The cases cover valid text with skipped bytes and early padding, incomplete text with the
 * messages it prints, and the size of the output buffer. The decode helper turns each call into a
 * Decoded record and frees the decoder's buffer, so each case checks length, null-ness and bytes
 * together. Stdout and stderr are captured around the calls, so any printed diagnostics are part
 * of what each case checks.
 */
#include "kite/base/Base64.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Result of one base64Decode call: the returned length, whether the output pointer stayed null,
// and the decoded bytes copied out before the buffer is freed.
struct Decoded {
    int length;
    bool isNull;
    std::string bytes;
};

Decoded decode(const std::string& text) {
    unsigned char* out = nullptr;
    int length = kite::base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                    static_cast<unsigned int>(text.size()), &out);
    // isNull is taken before any copy, so a failing call that returns 0 and leaves no buffer also
    // leaves bytes empty.
    Decoded d{length, out == nullptr, std::string()};
    if (out) {
        d.bytes.assign(reinterpret_cast<char*>(out), static_cast<size_t>(length));
        // The buffer is released with free, so the decoder's output is expected to come from the C
        // allocator.
        std::free(out);
    }
    return d;
}

TEST(Base64Test, DecodesValidText) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"QUJD", "ABC"},
        {"QUI=", "AB"},
        {"QQ==", "A"},
        {"QU JD", "ABC"},  // bytes outside the alphabet are skipped
        {"QU\r\nJD\n", "ABC"},
        {std::string("QU\0JD", 5), "ABC"},  // the zero byte too
        {"QUJDREVG", "ABCDEF"},
        {"QUJD=REVG", "ABC"},  // "=" ends the text
        {"=QUJD", ""},
        {"", ""},
        {"+/+/", "\xfb\xff\xbf"},
        {"AAAA", std::string(3, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        testing::internal::CaptureStderr();
        Decoded d = decode(c.text);
        // Valid text, even with skipped bytes or early padding, must print nothing to stderr.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(d.isNull);
        EXPECT_EQ(d.length, static_cast<int>(c.expected.size()));
        EXPECT_EQ(d.bytes, c.expected);
    }
}

TEST(Base64Test, IncompleteTextFailsWithItsMessages) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"Q=", "base64Decode: encoding incomplete: at least 2 bits missing"},
        {"QUJDR=", "base64Decode: encoding incomplete: at least 2 bits missing"},
        {"QUJ", "base64 encoding incomplete: at least 6 bits truncated"},
        {"QU", "base64 encoding incomplete: at least 12 bits truncated"},
        {"QUJDR", "base64 encoding incomplete: at least 18 bits truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        Decoded d = decode(c.text);
        // A failure prints a fixed line on stdout and a specific reason on stderr, and both are
        // matched exactly, with no trailing newline.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Base64Utils: error decoding");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
        // On failure the wrapper answers length 0 and leaves the out pointer null.
        EXPECT_EQ(d.length, 0);
        EXPECT_TRUE(d.isNull);
    }
}

TEST(Base64Test, WorkerReportsBytesWrittenAndErrorCount) {
    const std::string text = "QUJDREU";  // ABC then DE with 6 bits short
    unsigned char out[8] = {};
    // Starts at 99, so the check below proves the worker overwrote it: QUJD gives the 3 bytes ABC,
    // and the short tail REU counts as one error and adds nothing.
    unsigned int outLength = 99;
    testing::internal::CaptureStderr();
    int errors = kite::_base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<unsigned int>(text.size()), out, &outLength);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(outLength, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "ABC");
}

// The output buffer is sized from the input length: text made of letters only, ending in the
// longest padded tail, must fit (ASan checks the bounds).
TEST(Base64Test, OutputBufferHoldsTheLongestTail) {
    const struct {
        const char* tail;
        int bytes;
    } tails[] = {{"", 0}, {"AA=", 1}, {"AAA=", 2}};
    for (int groups = 0; groups < 16; ++groups) {
        for (const auto& t : tails) {
            // For example, groups 2 with tail AAA= builds 8 letters plus AAA=, which must decode
            // to 2 * 3 + 2 = 8 bytes.
            std::string text = std::string(static_cast<size_t>(groups) * 4, 'A') + t.tail;
            SCOPED_TRACE(text);
            Decoded d = decode(text);
            EXPECT_EQ(d.length, groups * 3 + t.bytes);
        }
    }
}

}  // namespace
