// A fresh temporary folder per test, removed with everything in it afterwards.
#pragma once

#include <string>

class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // Full path without a trailing separator.
    const std::wstring& Path() const { return FPath; }
    // Path() + "\" + relative.
    std::wstring operator/(const std::wstring& relative) const { return FPath + L"\\" + relative; }

private:
    std::wstring FPath;
};

void WriteBytes(const std::wstring& path, const std::string& bytes);
std::string ReadBytes(const std::wstring& path);
// Copies the folder with everything in it into target, made when missing; false when the source
// cannot be listed.
bool CopyFolder(const std::wstring& source, const std::wstring& target);

// Where the build tree and the source tree lie, as Windows paths (from the test environment).
std::wstring TestBinDir();
std::wstring TestSourceDir();
// A Unix path as Wine sees it on drive Z:.
std::wstring UnixToWindowsPath(const std::string& unixPath);
