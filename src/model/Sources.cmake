# The model's source files by name: those that every build compiles, then each system's side of
# platform/. src/model/CMakeLists.txt builds the library of a system from them, and the
# WebAssembly test builds (tests/web/WasmGoogleTest.cmake) their variant; a new file is one line
# in its list. The names are made full paths at the end.
set(model_common_sources
    Deal.cpp
    DealCheck.cpp
    DealEngine.cpp
    LayoutCheck.cpp
    LayoutDeal.cpp
    LayoutFile.cpp
    LiteralDeal.cpp
    MTmain.cpp
    Score.cpp
    Version.cpp
    poramina.cpp
    platform/Assert.cpp
    platform/ExecutableFolder.cpp
    platform/FileSystem.cpp
    platform/IniFile.cpp
    platform/IniText.cpp
    platform/InstalledGame.cpp
    platform/IntText.cpp
    platform/Random.cpp
    platform/Utf16Text.cpp
)

# Where the results are files on a disk (Linux, Windows, the tests under node), not entries of
# the browser's storage.
set(model_disk_sources
    platform/FileParts.cpp
    platform/Journal.cpp
)

set(model_posix_sources
    platform/posix/CommandLine.cpp
    platform/posix/ExecutableFolder.cpp
    platform/posix/FileJournal.cpp
    platform/posix/FileLock.cpp
    platform/posix/FileRead.cpp
    platform/posix/FileReplace.cpp
    platform/posix/FileStream.cpp
    platform/posix/FolderSeparators.cpp
    platform/posix/InstalledGame.cpp
    platform/posix/LineEnd.cpp
    platform/posix/Workers.cpp
)

set(model_win32_sources
    platform/win32/CommandLine.cpp
    platform/win32/ExecutableFolder.cpp
    platform/win32/FileJournal.cpp
    platform/win32/FileLock.cpp
    platform/win32/FileRead.cpp
    platform/win32/FileReplace.cpp
    platform/win32/FileStream.cpp
    platform/win32/FolderSeparators.cpp
    platform/win32/InstalledGame.cpp
    platform/win32/LineEnd.cpp
    platform/win32/WinText.cpp
    platform/win32/Workers.cpp
)

# The page keeps its files in the browser's storage; the rest runs on the POSIX side, over
# emscripten's own POSIX functions.
set(model_web_sources
    platform/web/ExecutableFolder.cpp
    platform/web/FileLock.cpp
    platform/web/FileParts.cpp
    platform/web/FileRead.cpp
    platform/web/FileReplace.cpp
    platform/web/FileStream.cpp
    platform/web/InstalledGame.cpp
    platform/web/Storage.cpp
    platform/posix/CommandLine.cpp
    platform/posix/FolderSeparators.cpp
    platform/posix/LineEnd.cpp
    platform/posix/Workers.cpp
)

set(model_source_lists
    model_common_sources model_disk_sources model_posix_sources model_win32_sources
    model_web_sources)
foreach(source_list ${model_source_lists})
    list(TRANSFORM ${source_list} PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
endforeach()
