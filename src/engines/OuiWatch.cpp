/*
 * Detects and ends Oracle's installer processes by program name, and lets TOuiWatch wait on them.
 * Wait starts the simulated progress towards the target and polls the process list once a second
 * on the program's clock. Each time the elapsed ticks pass the current limit, it asks the user
 * what to do. The progress is stopped on every way out, and an exception is rethrown after the
 * stop.
 */
#include "engines/OuiWatch.h"

#include <array>

#include "engines/SimulatedProgress.h"
#include "util/Clock.h"
#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "util/Processes.h"
#include "util/Text.h"

namespace {

// Matched by file name alone, in any letter case, so any javaw.exe on the machine counts, whoever
// started it.
constexpr std::array<const wchar_t*, 2> OuiProcessNames = {L"oui.exe", L"javaw.exe"};

const wchar_t* const LongInstallQuestion =
    L"Процесс інсталяції триває неочікувано довго.\r\n"
    L"Ви бажаєте завершити процесс без коректного завершення інсталяції?\r\n\r\n"
    L"Так - завершити встановлення сервера прямо зараз\r\n"
    L"Ні - зачекати ще 5 хвилин";

bool IsOuiProcess(const TProcessEntry& process) {
    const std::wstring name = ExtractFileName(process.FileName);
    for (const wchar_t* ouiName : OuiProcessNames)
        if (SameText(name, ouiName)) return true;
    return false;
}

// The time in 100-nanosecond units.
ULONGLONG Ticks(const SYSTEMTIME& time) {
    FILETIME file{};
    SystemTimeToFileTime(&time, &file);
    // Joins FILETIME's two 32-bit halves into one count, so a difference of two values is the
    // elapsed time in the same units.
    return (static_cast<ULONGLONG>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

// Computed in 64 bits: 20 minutes give 12,000,000,000 ticks, more than a 32-bit value holds.
ULONGLONG Minutes(unsigned count) { return count * 60ULL * 10000000ULL; }

const DWORD LookIntervalMs = 1000;

}  // namespace

bool IsOuiRunning() {
    for (const TProcessEntry& process : GetProcessList())
        if (IsOuiProcess(process)) return true;
    return false;
}

bool KillOui() {
    bool killed = false;
    for (const TProcessEntry& process : GetProcessList())
        if (IsOuiProcess(process) && TerminateProcessById(process.Pid)) killed = true;
    return killed;
}

void TOuiWatch::Wait(int target) {
    TFakeProgressHelper::Start(target, FProgress);
    try {
        ULONGLONG start = Ticks(Clock().Now());
        ULONGLONG limit = Minutes(FirstLimitMinutes);
        Clock().Sleep(LookIntervalMs);
        while (IsOuiRunning()) {
            TFakeProgressHelper::Step();
            // Measured from the latest start, which is reset after each "No", so the next question
            // comes FurtherLimitMinutes later rather than at once.
            if (Ticks(Clock().Now()) - start > limit) {
                if (FPrompt.ConfirmWarning(LongInstallQuestion)) {
                    FNote(L"ОУИ работает больше 15 минут. Пробуем выключить.");
                    FNote(KillOui() ? L"Всё плохо, но оуи выключили" : L"Всё плохо и оуи не выключается");
                    // The loop ends after "Yes" whether or not the installer was ended.
                    break;
                }
                limit = Minutes(FurtherLimitMinutes);
                start = Ticks(Clock().Now());
                FNote(L"ОУИ работает больше 15 минут.Пользователь захотел отсрочить.");
            }
            // Keeps the windows responsive between looks.
            ProcessMessages();
            Clock().Sleep(LookIntervalMs);
        }
    } catch (...) {
        // The bar is stopped on failure too, but an Exception from the stop is dropped so that the
        // rethrow reports the watch's own.
        try {
            TFakeProgressHelper::Stop();
        } catch (const Exception&) {
            // the watch's own exception is the one to report
        }
        throw;
    }
    TFakeProgressHelper::Stop();
}
