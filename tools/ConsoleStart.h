#pragma once
// A console tool started on a console of its own: a double click in Explorer or a shortcut made
// the console for it, and closes it the moment the tool ends, before anyone could read it.

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

// True when no other process shares this one's console; a shell would be one.
inline bool AloneOnConsole()
{
#ifdef _WIN32
    DWORD processes[2] = {};
    return GetConsoleProcessList(processes, 2) == 1;
#else
    return false;
#endif
}

// Shows Prompt and waits for a key pressed on the console.
inline void WaitForKey(const char* Prompt)
{
    std::fputs(Prompt, stdout);
    std::fflush(stdout);
#ifdef _WIN32
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);
    INPUT_RECORD record{};
    DWORD read = 0;
    while (ReadConsoleInputW(input, &record, 1, &read) && read == 1)
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            return;
#endif
}
