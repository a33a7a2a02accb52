#include "engines/SimulatedProgress.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "util/Clock.h"
#include "util/Exceptions.h"

namespace {

const wchar_t* const WrongCallOrder = L"Неверная последовательность вызовов TFakeProgressHelper!";
const wchar_t* const MovedFromOutside = L"Позиция прогреса была изменена за пределами TProgressFake!";

// The pause before the next move, by stage: stage n covers the (n + 1)-th seventh of the range.
constexpr ULONGLONG StageIntervalsMs[] = {7000, 8000, 10000, 15000, 18000, 28000, 28000};
constexpr int LastStage = static_cast<int>(std::size(StageIntervalsMs)) - 1;

// One simulation, from Start to Stop.
class TProgressFake {
public:
    TProgressFake(int target, IProgress& progress)
        : FStart(progress.GetPercent()),
          FTarget(target),
          FStepSize((target - FStart) / 7.0),
          FPosition(FStart),
          FLastMove(Clock().TickCount()),
          FProgress(progress) {}

    void Step() {
        CheckOwnPosition();
        if (FPosition >= FTarget) return;
        if (Clock().TickCount() - FLastMove < StageIntervalsMs[FStage]) return;
        FProgress.SetProgress(++FPosition, L"");
        // One stage per move at most, so that a short range does not skip the early stages.
        if (FStage < LastStage && FStage < (FPosition - FStart) / FStepSize - 1) ++FStage;
        FLastMove = Clock().TickCount();  // the pause is counted from the end of the move
    }

    void Finish() {
        CheckOwnPosition();
        FProgress.SetProgress(FTarget, L"");
    }

private:
    void CheckOwnPosition() const {
        if (FProgress.GetPercent() != FPosition) throw EAssertionFailed(MovedFromOutside);
    }

    const int FStart;
    const int FTarget;
    const double FStepSize;
    int FPosition;
    int FStage = 0;
    ULONGLONG FLastMove;
    IProgress& FProgress;
};

// Equal whole shares of a range of the bar, one per item.
class TLocalProgressMaxGenerator {
public:
    TLocalProgressMaxGenerator(int count, int target, IProgress& progress)
        : FStart(progress.GetPercent()), FPart(WholeShare(target - FStart, count)) {}

    // Rounded shares may add up past the end of the bar; a target never lies beyond it.
    int LocalMax(int index) const { return std::min(FStart + (index + 1) * FPart, 100); }

private:
    static int WholeShare(int range, int count) {
        if (count < 1)
            throw EAssertionFailed(L"TFakeProgressHelper.SetupLocalMax: кількість частин має бути не менше 1, задано " +
                                   std::to_wstring(count));
        // The default floating-point rounding takes halves to the even neighbour.
        return static_cast<int>(std::nearbyint(static_cast<double>(range) / count));
    }

    const int FStart;
    const int FPart;
};

std::unique_ptr<TProgressFake> RunningSimulation;
std::unique_ptr<TLocalProgressMaxGenerator> ItemDivider;

}  // namespace

void TFakeProgressHelper::Start(int target, IProgress& progress) {
    if (RunningSimulation) throw EAssertionFailed(WrongCallOrder);
    RunningSimulation = std::make_unique<TProgressFake>(target, progress);
}

void TFakeProgressHelper::Step() {
    if (!RunningSimulation) throw EAssertionFailed(WrongCallOrder);
    RunningSimulation->Step();
}

void TFakeProgressHelper::Stop() {
    if (!RunningSimulation) throw EAssertionFailed(WrongCallOrder);
    const std::unique_ptr<TProgressFake> finished = std::move(RunningSimulation);
    finished->Finish();
}

void TFakeProgressHelper::SetupLocalMax(int count, int target, IProgress& progress) {
    ItemDivider.reset();  // a divider that cannot be made leaves none, not the previous loop's
    ItemDivider = std::make_unique<TLocalProgressMaxGenerator>(count, target, progress);
}

int TFakeProgressHelper::LocalMax(int index) {
    if (!ItemDivider) throw EAssertionFailed(WrongCallOrder);
    return ItemDivider->LocalMax(index);
}
