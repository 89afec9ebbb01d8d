#pragma once
// The errors the program can raise. Every one carries its full message text (UTF-8), which the
// window shows as it stands in its error box.

#include <stdexcept>
#include <string>

// A failed precondition: "text (file, line 行)".
class EAssertionFailed : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A file that exists but cannot be opened.
class EFOpenError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Fewer bytes left in a file than were asked for.
class EReadError : public std::runtime_error
{
public:
    EReadError() : std::runtime_error("ストリームからの読み込みエラー") {}
};

// A list index outside 0 .. Count - 1.
class EListError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A value that could not be written to an ini file.
class EIniFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A layout or a game number that can never be dealt.
class EDealRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
