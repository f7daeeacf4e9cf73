// The compiled-help wrapper as a loaded library: the help control is initialised once, before
// the first forwarded call, also across threads, and un-initialised with its cookie when the
// library is unloaded; showing a help file starts the desktop's program for .chm files with the
// file as its one argument, and answers 0 without one.

#include "BmpFiles.h"
#include "EnvVar.h"
#include "Vask_CHM.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using TestSupport::EnvVar;
using TestSupport::TempDir;

struct Seen {
    UINT command;
    DWORD value; // HH_INITIALIZE: the cookie it gave; otherwise the data
};
// Filled in call order, so front and back are the first and last command. It is global because the
// hook is a plain function without a context argument; there is no lock, so calls from several
// threads must not overlap.
std::vector<Seen> seen;

void CommandSeen(UINT command, uintptr_t data) {
    // When initialising, the data is the address of the cookie, so the value is copied out during
    // the call. When un-initialising, the cookie itself arrives as the data.
    const DWORD value =
        command == VSK_HH_INITIALIZE ? *reinterpret_cast<DWORD*>(data) : static_cast<DWORD>(data);
    seen.push_back({command, value});
}

// The path TestHandler answers with; empty stands for a desktop without a program for help files.
std::string handlerProgram;

// Takes the place of the library's program look-up: fills the buffer and returns 1, or returns 0
// when there is no path or it does not fit together with its terminator.
int TestHandler(char* program, size_t size) {
    if (handlerProgram.empty() || handlerProgram.size() >= size)
        return 0;
    handlerProgram.copy(program, handlerProgram.size());
    // std::string::copy writes no terminator.
    program[handlerProgram.size()] = '\0';
    return 1;
}

int Commands(UINT command) {
    int count = 0;
    for (const Seen& s : seen)
        count += s.command == command;
    return count;
}

// The library loaded for one test; unloaded at its end unless the test did.
class VaskChm : public ::testing::Test {
protected:
    // The records are emptied before loading, because the unload at the end of an earlier test may
    // have added an un-initialise command.
    void SetUp() override {
        seen.clear();
        handlerProgram.clear();
        // Loaded by hand and not linked, so that dlclose can run the library's unload code while
        // the test is still there to look at the result.
        library_ = dlopen(VASK_CHM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        helpA = reinterpret_cast<decltype(&VSK_HtmlHelpA)>(dlsym(library_, "VSK_HtmlHelpA"));
        helpW = reinterpret_cast<decltype(&VSK_HtmlHelpW)>(dlsym(library_, "VSK_HtmlHelpW"));
        setHooks = reinterpret_cast<decltype(&VSK_CHM_SetTestHooks)>(
            dlsym(library_, "VSK_CHM_SetTestHooks"));
        ASSERT_TRUE(helpA && helpW && setHooks);
    }
    void TearDown() override { Unload(); }

    // Clearing the handle keeps TearDown from closing the library a second time. The function
    // pointers are not cleared and must not be called after this.
    void Unload() {
        if (library_)
            dlclose(library_);
        library_ = nullptr;
    }

    // A program that writes its arguments, one a line after their number, into `out`.
    std::string WriteHandlerProgram(const std::filesystem::path& out) {
        // The blank in the name makes the tests notice a program path that is split at blanks.
        const std::filesystem::path program = dir.Path() / "chm viewer";
        // The script writes to a .part file and renames it, so a waiting test cannot read half the
        // text. The stream is a temporary, closed at the end of the statement, before the script
        // is started.
        std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out.string()
                               << ".part'\nmv '" << out.string() << ".part' '" << out.string()
                               << "'\n";
        chmod(program.c_str(), 0755);
        return program.string();
    }

    // The program runs in its own process, so its file is polled for up to 500 * 10 ms = 5 s. If
    // it never appears the result is empty and the caller's comparison fails.
    static std::string WaitForFile(const std::filesystem::path& file) {
        for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempDir dir;
    void* library_ = nullptr;
    decltype(&VSK_HtmlHelpA) helpA = nullptr;
    decltype(&VSK_HtmlHelpW) helpW = nullptr;
    decltype(&VSK_CHM_SetTestHooks) setHooks = nullptr;
};

} // namespace

TEST_F(VaskChm, InitialisesOnceAcrossThreadsAndUninitialisesWithTheCookieWhenUnloaded) {
    // The hooks go in before the first help call, otherwise the initialise command would be
    // missed.
    setHooks(TestHandler, CommandSeen);
    EXPECT_EQ(helpA(0, nullptr, 0x0F, 0), 0u);
    // A thread that called and ended does not un-initialise the control for the others.
    std::thread([&] { EXPECT_EQ(helpW(0, nullptr, 0x0F, 0), 0u); }).join();
    EXPECT_EQ(helpA(0, nullptr, 0x0F, 0), 0u);
    ASSERT_EQ(Commands(VSK_HH_INITIALIZE), 1);
    EXPECT_EQ(seen.front().command, VSK_HH_INITIALIZE);
    EXPECT_EQ(Commands(VSK_HH_UNINITIALIZE), 0);
    const DWORD cookie = seen.front().value;
    EXPECT_NE(cookie, 0u);

    // The hook and its list live in the test program, so they still work while the library is
    // being unloaded.
    Unload();
    ASSERT_EQ(Commands(VSK_HH_UNINITIALIZE), 1);
    EXPECT_EQ(seen.back().command, VSK_HH_UNINITIALIZE);
    EXPECT_EQ(seen.back().value, cookie);
}

TEST_F(VaskChm, UnloadedUnusedItSendsNothing) {
    // Setting the hooks does not count as use: it must not initialise the control.
    setHooks(TestHandler, CommandSeen);
    Unload();
    EXPECT_TRUE(seen.empty());
}

TEST_F(VaskChm, ShowingAHelpFileStartsTheHandlerWithThePathAsItsOneArgument) {
    setHooks(TestHandler, CommandSeen);
    const std::filesystem::path out = dir.Path() / "arguments";
    handlerProgram = WriteHandlerProgram(out);
    // Blanks and a semicolon would break the path up in a shell; the leading 1 in the expected
    // text shows it arrived as one argument.
    const std::string help = (dir.Path() / "Hilfe mit Leer; zeichen.chm").string();
    EXPECT_NE(helpA(0, help.c_str(), VSK_HH_DISPLAY_TOPIC, 0), 0u);
    EXPECT_EQ(WaitForFile(out), "1\n" + help + "\n");

    // Without this, WaitForFile would return at once with the text of the previous call.
    std::filesystem::remove(out);
    const std::wstring wide = L"/tmp/Übersicht.chm";
    EXPECT_NE(helpW(0, wide.c_str(), VSK_HH_DISPLAY_TOPIC, 0), 0u);
    // The wide Ü (U+00DC) must arrive as the UTF-8 bytes C3 9C. The literal is split because a hex
    // escape would also swallow the following "be".
    EXPECT_EQ(WaitForFile(out), "1\n/tmp/\xC3\x9C"
                                "bersicht.chm\n");

    // The A form's text is Windows-1252.
    std::filesystem::remove(out);
    EXPECT_NE(helpA(0,
                    "/tmp/\xDC"
                    "bersicht.chm",
                    VSK_HH_DISPLAY_TOPIC, 0),
              0u);
    EXPECT_EQ(WaitForFile(out), "1\n/tmp/\xC3\x9C"
                                "bersicht.chm\n");
}

TEST_F(VaskChm, WithoutAHandlerOrForOtherCommandsTheAnswerIsZero) {
    setHooks(TestHandler, CommandSeen);
    EXPECT_EQ(helpA(0, "/tmp/x.chm", VSK_HH_DISPLAY_TOPIC, 0), 0u);
    handlerProgram = (dir.Path() / "missing program").string();
    EXPECT_EQ(helpA(0, "/tmp/x.chm", VSK_HH_DISPLAY_TOPIC, 0), 0u);
    // From here on a working program is set, so the zeros below come from the null file and the
    // other command, not from a failed start.
    handlerProgram = WriteHandlerProgram(dir.Path() / "arguments");
    EXPECT_EQ(helpA(0, nullptr, VSK_HH_DISPLAY_TOPIC, 0), 0u);
    EXPECT_EQ(helpA(0, "/tmp/x.chm", 0x0012, 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "arguments"));
}

// A failure inside, here the program look-up running out of memory, answers 0 to the caller.
TEST_F(VaskChm, NoExceptionLeavesTheLibrary) {
    setHooks([](char*, size_t) -> int { throw std::bad_alloc(); }, nullptr);
    EXPECT_EQ(helpA(0, "/tmp/x.chm", VSK_HH_DISPLAY_TOPIC, 0), 0u);
    EXPECT_EQ(helpW(0, L"/tmp/x.chm", VSK_HH_DISPLAY_TOPIC, 0), 0u);
}

TEST_F(VaskChm, FindsTheDesktopsDefaultProgramForChmFiles) {
    const std::filesystem::path config = dir.Path() / "config", data = dir.Path() / "data";
    // All four search locations point into the temporary folder, so the associations of the
    // machine running the test play no part.
    const EnvVar configHome("XDG_CONFIG_HOME", config.string());
    const EnvVar configDirs("XDG_CONFIG_DIRS", (dir.Path() / "none").string());
    const EnvVar dataHome("XDG_DATA_HOME", data.string());
    const EnvVar dataDirs("XDG_DATA_DIRS", (dir.Path() / "none").string());
    // With a null look-up hook the library uses its own search.
    setHooks(nullptr, CommandSeen);
    // Nothing is registered yet. The later call on the same loaded library must succeed, so this
    // failure must not be remembered.
    EXPECT_EQ(helpA(0, "/tmp/x.chm", VSK_HH_DISPLAY_TOPIC, 0), 0u);

    const std::filesystem::path out = dir.Path() / "arguments";
    const std::string program = WriteHandlerProgram(out);
    std::filesystem::create_directories(data / "applications");
    std::filesystem::create_directories(config);
    // The wrong choice: it starts /bin/false, which writes no file, so picking it fails the test.
    std::ofstream(data / "applications" / "other.desktop")
        << "[Desktop Entry]\nType=Application\nExec=/bin/false %f\n";
    // The program is quoted for its blank, %f becomes the file and %i vanishes, as the entry has
    // no icon. The Exec line of the action section must not replace the main one.
    std::ofstream(data / "applications" / "viewer.desktop")
        << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=\"" << program
        << "\" --thema %f %i\n[Desktop Action neu]\nExec=/bin/false\n";
    // The user's default wins over the associations of the cache.
    std::ofstream(data / "applications" / "mimeinfo.cache")
        << "[MIME Cache]\napplication/vnd.ms-htmlhelp=other.desktop;\n";
    // missing.desktop has no entry file, so the search has to go on to viewer.desktop, and the
    // default must win over the added association.
    std::ofstream(config / "mimeapps.list")
        << "[Added Associations]\napplication/x-chm=other.desktop;\n"
        << "[Default Applications]\napplication/x-chm=missing.desktop;viewer.desktop;\n";
    EXPECT_NE(helpA(0, "/tmp/x.chm", VSK_HH_DISPLAY_TOPIC, 0), 0u);
    EXPECT_EQ(WaitForFile(out), "2\n--thema\n/tmp/x.chm\n");
}
