/*
 * Runs one program of the build as its own process and returns its exit code and everything it
 * wrote to standard output and standard error. RunProgram puts the program in double quotes ahead
 * of Arguments and hands the line to the platform's Run, which sends both output streams into
 * files in a TempDir of its own. Once the program has ended, RunProgram reads both files back, and
 * the folder goes with them when RunProgram returns.
 */
#include "RunProgram.h"

#include "Files.h"

#ifdef _WIN32
#include "platform/win32/WinText.h"

#include <windows.h>
#else
#include <cstdlib>
#include <sys/wait.h>
#endif

namespace {
#ifdef _WIN32
// CreateProcessW rather than the shell: the command line goes over as UTF-16, and the standard
// output and error are plain files opened here.
int Run(const std::string& commandLine, const std::string& outFile, const std::string& errFile)
{
    // The handles must be inheritable, and CreateProcessW is passed TRUE for inheriting, or the
    // child could not write to the files opened here.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    auto create = [&](const std::string& name) {
        return CreateFileW(Utf16(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE out = create(outFile);
    HANDLE err = create(errFile);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::wstring command = Utf16(commandLine);
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    // The child holds its own copies from here on, so the parent closes its handles whether or not
    // the start succeeded.
    CloseHandle(out);
    CloseHandle(err);
    if (!started)
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    const bool ended = GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended ? static_cast<int>(code) : -1;
}
#else
int Run(const std::string& commandLine, const std::string& outFile, const std::string& errFile)
{
    // The shell opens both files from the single-quoted names and sends descriptors 1 and 2 into
    // them.
    const std::string command = commandLine + " >'" + outFile + "' 2>'" + errFile + "'";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code; a program ended by a signal gives -1,
    // as does one that never started.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}
#endif
} // namespace

TProgramRun RunProgram(const std::string& Program, const std::string& Arguments)
{
    TempDir dir;
    TProgramRun run;
    // The files are read back before dir goes at the end of this function, which removes them.
    run.Status = Run("\"" + Program + "\" " + Arguments, dir.File("out"), dir.File("err"));
    run.Out = ReadBytes(dir.File("out"));
    run.Err = ReadBytes(dir.File("err"));
    return run;
}
