/*
 * Checks the streams by what ends up on disk or in memory. Text streams translate line ends
 * between LF in the program and CR LF in the file, while FileStream and MemoryStream pass bytes
 * unchanged. A replacing stream leaves the target alone until Close succeeds, so those tests read
 * the old file and count the folder's entries at each stage. The last test puts a Qt device on top
 * of a stream and lets Qt decode a picture through it.
 */
#include "platform/Stream.h"
#include "platform/ReplacingFile.h"
#include "platform/StreamIODevice.h"
#include "platform/TextFileStream.h"

#include "BmpFiles.h"

#include <QBuffer>
#include <QImageReader>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

using namespace Platform;

namespace {
// Binary mode, so the comparison sees the CR and LF bytes as they lie on disk.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}
// Reads in pieces of at most chunk bytes until Read gives 0 or less, so an error ends the text
// just as the end of the file does. The chunk must be above zero.
std::string ReadAllText(TStream& s, int64_t chunk) {
    std::string out;
    std::vector<char> buf(static_cast<size_t>(chunk));
    int64_t n;
    while ((n = s.Read(buf.data(), chunk)) > 0)
        out.append(buf.data(), static_cast<size_t>(n));
    return out;
}
} // namespace

TEST(TextFileStream, WritesLineEndsAsCrLf) {
    TestSupport::TempDir dir;
    auto out = TextFileStream::Open(dir.Path() / "a.txt", TextFileStream::Mode::Write);
    ASSERT_TRUE(out);
    const std::string text = "eins\nzwei\r\n\ndrei";
    // The result counts the caller's 16 bytes, not the CRs added on the way to the file.
    EXPECT_EQ(out->Write(text.data(), static_cast<int64_t>(text.size())),
              static_cast<int64_t>(text.size()));
    EXPECT_TRUE(out->Close());
    // Each LF gets a CR, even one that already follows a CR: "zwei\r\n" becomes "zwei\r\r\n". Text
    // for this stream should therefore carry bare line feeds.
    EXPECT_EQ(ReadFile(dir.Path() / "a.txt"), "eins\r\nzwei\r\r\n\r\ndrei");
}

TEST(TextFileStream, ReadsCrLfAsLineFeed) {
    TestSupport::TempDir dir;
    struct Case {
        std::string file;
        std::string text;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\nb", "a\nb"},     // bare line feeds of other programs
        {"a\rb\r", "a\rb\r"}, // a lone CR stays
        {"a\r\n\x1A"
         "rest",
         "a\n"}, // Ctrl-Z ends the text
        {"", ""},
    };
    for (const Case& c : cases) {
        // A chunk of 1 asks for a single byte at a time, so a CR and its LF must be joined even
        // when the caller has room for only one of them.
        for (int64_t chunk : {1, 2, 7, 4096}) {
            WriteFile(dir.Path() / "t.txt", c.file);
            auto in = TextFileStream::Open(dir.Path() / "t.txt", TextFileStream::Mode::Read);
            ASSERT_TRUE(in);
            EXPECT_EQ(ReadAllText(*in, chunk), c.text) << "chunk " << chunk;
        }
    }
}

TEST(TextFileStream, CrLfAcrossTheInternalBuffer) {
    TestSupport::TempDir dir;
    // The CR falls on the last byte of the first 64 KiB chunk.
    std::string file(64 * 1024 - 1, 'x');
    file += "\r\ny";
    WriteFile(dir.Path() / "big.txt", file);
    auto in = TextFileStream::Open(dir.Path() / "big.txt", TextFileStream::Mode::Read);
    const std::string text = ReadAllText(*in, 1000);
    EXPECT_EQ(text, std::string(64 * 1024 - 1, 'x') + "\ny");
    // Position counts translated bytes: the file has 65538, the text 65537, since the CR is
    // dropped.
    EXPECT_EQ(in->Position(), static_cast<int64_t>(text.size()));
    // Going back to the start must also reset the translation, or the second reading would differ
    // from the first.
    EXPECT_EQ(in->Seek(0, SeekOrigin::Begin), 0);
    EXPECT_EQ(ReadAllText(*in, 1 << 20), text);
}

TEST(TextFileStream, ReportsAFailedWrite) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    auto out = TextFileStream::Open("/dev/full", TextFileStream::Mode::Write);
    ASSERT_TRUE(out);
    const std::string text(200000, 'a');
    // The result of Write is not checked: the failure has to be known by Close at the latest,
    // which is where a caller learns whether the save worked.
    out->Write(text.data(), static_cast<int64_t>(text.size()));
    EXPECT_FALSE(out->Close());
}

TEST(FileStream, ReplacingKeepsTheBytesAndTheOldFileUntilClosed) {
    TestSupport::TempDir dir;
    const auto path = dir.Path() / "bild.bmp";
    WriteFile(path, "alt");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    // The length is given because the bytes include a zero, at which a plain C string would end. 9
    // takes in the literal's own closing zero.
    const std::string bytes("BM\n\r\n\0\x0A\xFF", 9);

    // Unfinished: the new file goes, the old one stays.
    {
        auto out = FileStream::OpenReplacing(path);
        ASSERT_TRUE(out);
        out->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        // The bytes written so far must not show under the target's name.
        EXPECT_EQ(ReadFile(path), "alt");
    }
    EXPECT_EQ(ReadFile(path), "alt");
    // One entry means that the destructor removed the unfinished file and left only the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    // Closed: the bytes as written (no line-end translation), the old permissions.
    auto out = FileStream::OpenReplacing(path);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->Write(bytes.data(), static_cast<int64_t>(bytes.size())), 9);
    EXPECT_TRUE(out->Close());
    EXPECT_EQ(ReadFile(path), bytes);
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);

    // A folder that cannot be written to gives no stream.
    EXPECT_FALSE(FileStream::OpenReplacing(dir.Path() / "fehlt" / "bild.bmp"));
}

// A file marked read-only (no write bit, which binds even a user the system lets write anything)
// is never replaced; the folder's permission alone does not count.
TEST(FileStream, ReplacingRefusesAReadOnlyFile) {
    TestSupport::TempDir dir;
    const auto path = dir.Path() / "fest.qnt";
    WriteFile(path, "alt");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read);
    EXPECT_TRUE(IsWriteProtected(path));
    EXPECT_FALSE(FileStream::OpenReplacing(path));
    EXPECT_FALSE(TextFileStream::OpenReplacing(path));
    EXPECT_EQ(ReadFile(path), "alt");
    // The refusal must come without leaving a new file beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    // A file that does not exist yet does not count as protected, so a first save under a new name
    // is not refused.
    EXPECT_FALSE(IsWriteProtected(dir.Path() / "neu.qnt"));
}

// A writer that dies before its close (a crash) leaves its new file; the next save of the same
// file replaces it, so nothing stays beside the file.
TEST(FileStream, TheNextSaveReplacesWhatADeadWriterLeft) {
    TestSupport::TempDir dir;
    const auto path = dir.Path() / "weg.qnt";
    WriteFile(path, "alt");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto out = TextFileStream::OpenReplacing(path);
        if (out)
            out->Write("halb", 4);
        // The exit code tells the parent whether the stream was opened; without that, a failed
        // open would look like a writer that left nothing.
        std::_Exit(out ? 0 : 1); // no destructor runs
    }
    int status = 0;
    // Waiting first makes sure that the child is gone before the folder is counted and the file
    // saved again.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The target and the dead writer's new file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
    auto out = TextFileStream::OpenReplacing(path);
    ASSERT_TRUE(out);
    out->Write("neu", 3);
    EXPECT_TRUE(out->Close());
    EXPECT_EQ(ReadFile(path), "neu");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(MemoryStream, ReadWriteSeek) {
    MemoryStream s;
    EXPECT_EQ(s.Write("abcdef", 6), 6);
    EXPECT_EQ(s.Seek(2, SeekOrigin::Begin), 2);
    char buf[8] = {};
    // Only 4 of the 8 bytes asked for remain after position 2. The zeroed buffer supplies the end
    // that EXPECT_STREQ needs.
    EXPECT_EQ(s.Read(buf, 8), 4);
    EXPECT_STREQ(buf, "cdef");
    EXPECT_EQ(s.Seek(-1, SeekOrigin::End), 5);
    // From 5, going back 10 would land before the start: the answer is -1.
    EXPECT_EQ(s.Seek(-10, SeekOrigin::Current), -1);
    // Seeking past the end is allowed; the six-byte stream then has nothing to read at 10.
    EXPECT_EQ(s.Seek(10, SeekOrigin::Begin), 10);
    EXPECT_EQ(s.Read(buf, 1), 0);
}

TEST(StreamIODevice, QtReadsAPictureFromAStream) {
    QImage picture(17, 9, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    picture.setPixel(3, 4, qRgb(255, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));

    MemoryStream stream(std::vector<uint8_t>(png.begin(), png.end()));
    // Reader, device and stream are destroyed in reverse order of declaration, so none outlives
    // what it reads from.
    StreamIODevice device(stream);
    QImageReader reader(&device);
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << reader.errorString().toStdString();
    // Comparing QImages takes the format into account, and the PNG reader chooses its own, hence
    // the conversion.
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), picture);
}
