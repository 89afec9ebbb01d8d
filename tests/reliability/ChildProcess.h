#pragma once
// Running a piece of a test in a child process of its own: as another user, in a mount namespace
// of its own, or under a resource limit, without changing the test process itself.

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <string>
#include <utility>
#include <vector>

struct TChildResult
{
    int Status = 0;                  // as waitpid gives it
    std::vector<std::string> Fields; // what the child reported
    bool ExitedCleanly() const { return WIFEXITED(Status) && WEXITSTATUS(Status) == 0; }
};

namespace ChildDetail {
inline bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

inline std::string ReadAll(int fd)
{
    std::string data;
    char buffer[4096];
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return data;
        data.append(buffer, static_cast<size_t>(n));
    }
}

// Fields as "<length>:<bytes>" one after the other, so that any bytes survive.
inline std::string Encode(const std::vector<std::string>& fields)
{
    std::string out;
    for (const std::string& field : fields)
        out += std::to_string(field.size()) + ":" + field;
    return out;
}

inline std::vector<std::string> Decode(const std::string& data)
{
    std::vector<std::string> fields;
    size_t pos = 0;
    while (pos < data.size()) {
        const size_t colon = data.find(':', pos);
        if (colon == std::string::npos)
            break;
        const size_t length = std::stoul(data.substr(pos, colon - pos));
        fields.push_back(data.substr(colon + 1, length));
        pos = colon + 1 + length;
    }
    return fields;
}
} // namespace ChildDetail

// Runs Body (returning std::vector<std::string>) in a forked child and hands back what it
// returned. The child never comes back into the test framework: it ends with _exit, status 0, or
// 3 with the exception's text as the one field when Body throws.
template <class Body> TChildResult RunInChild(Body&& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {-1, {"pipe failed"}};
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return {-1, {"fork failed"}};
    }
    if (pid == 0) {
        close(fds[0]);
        int code = 0;
        std::vector<std::string> fields;
        try {
            fields = body();
        } catch (const std::exception& error) {
            fields = {std::string("exception: ") + error.what()};
            code = 3;
        }
        ChildDetail::WriteAll(fds[1], ChildDetail::Encode(fields));
        close(fds[1]);
        _exit(code);
    }
    close(fds[1]);
    TChildResult result;
    result.Fields = ChildDetail::Decode(ChildDetail::ReadAll(fds[0]));
    close(fds[0]);
    while (waitpid(pid, &result.Status, 0) < 0 && errno == EINTR) {
    }
    return result;
}
