// Times the extraction of a whole archive by the ZIP reader, folders kept, for the benchmark
// script: zipbench ARCHIVE DEST_FOLDER [PASSWORD]. Prints the elapsed time and the bytes written.
#include <windows.h>

#include <cstdio>
#include <string>

#include "util/Exceptions.h"
#include "zip/ZipReader.h"

namespace {

// Converts wide text to bytes in the given code page in two calls: the first gets the needed size,
// the second fills a string of exactly that size.
std::string Encode(const std::wstring& text, UINT codePage) {
    const int size =
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size, '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Exit codes: 2 for wrong arguments, 1 when the reader throws, 0 after a full extraction.
    if (argc < 3 || argc > 4) {
        std::fputs("usage: zipbench ARCHIVE DEST_FOLDER [PASSWORD]\n", stderr);
        return 2;
    }
    try {
        LARGE_INTEGER frequency, start, stop;
        QueryPerformanceFrequency(&frequency);
        // The clock starts before the reader is constructed, so the time covers opening the
        // archive as well as extracting it.
        QueryPerformanceCounter(&start);
        TZipReader reader(argv[1]);
        // The password reaches the reader as bytes in the ANSI code page.
        if (argc == 4) reader.SetPassword(Encode(argv[3], CP_ACP));
        reader.ExtractAll(argv[2], true);
        QueryPerformanceCounter(&stop);

        // The byte total is summed after the clock stops, so counting adds nothing to the elapsed
        // time.
        unsigned long long bytes = 0;
        for (const TZipEntry& entry : reader.Entries()) bytes += entry.UncompressedSize;
        const double elapsedMs =
            1000.0 * static_cast<double>(stop.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
        std::printf("elapsed_ms=%.1f bytes=%llu entries=%u\n", elapsedMs, bytes,
                    static_cast<unsigned>(reader.Entries().size()));
        return 0;
    } catch (const Exception& error) {
        std::fputs((Encode(error.Describe(), CP_UTF8) + "\n").c_str(), stderr);
        return 1;
    }
}
