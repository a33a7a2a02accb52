// The simulated progress on a clock the test turns by hand and a progress bar that records every
// call: the schedule of moves, the bar never passing or leaving its target, the check that nobody
// else moved the bar, the call order, and the item divider's rounding.
#include "engines/SimulatedProgress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "util/Clock.h"
#include "util/Exceptions.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

const std::wstring WrongCallOrder = L"Неверная последовательность вызовов TFakeProgressHelper!";
const std::wstring MovedFromOutside = L"Позиция прогреса была изменена за пределами TProgressFake!";

// Time stands still until the test moves it.
class TManualClock : public IClock {
public:
    SYSTEMTIME Now() override { return {}; }
    void Sleep(DWORD milliseconds) override { FTick += milliseconds; }
    ULONGLONG TickCount() override { return FTick; }

private:
    ULONGLONG FTick = 1000000;
};

struct TProgressCall {
    int Percent;
    std::wstring Text;
    ULONGLONG At;  // the clock's tick when the call came
};

// A progress bar that keeps its percent and records every call.
class TRecordingProgress : public IProgress {
public:
    explicit TRecordingProgress(int percent) : Percent(percent) {}

    int GetPercent() override { return Percent; }
    void SetProgress(int percent, const std::wstring& text) override {
        Calls.push_back({percent, text, Clock().TickCount()});
        if (percent != -1) Percent = percent;
    }
    void SetProgressText(const std::wstring& text) override { SetProgress(-1, text); }

    // The percents set, in call order.
    std::vector<int> Percents() const {
        std::vector<int> percents;
        for (const TProgressCall& call : Calls) percents.push_back(call.Percent);
        return percents;
    }

    int Percent;
    std::vector<TProgressCall> Calls;
};

// The EAssertionFailed text that action raises; empty when it raises nothing.
template <typename TAction>
std::wstring AssertionText(TAction action) {
    try {
        action();
    } catch (const EAssertionFailed& error) {
        return error.Message();
    }
    return {};
}

class SimulatedProgressTest : public testing::Test {
protected:
    void SetUp() override {
        SetClock(&FClock);
        FStarted = FClock.TickCount();
    }
    void TearDown() override {
        // A test that failed half-way leaves no simulation running into the next one.
        AssertionText([] { TFakeProgressHelper::Stop(); });
        SetClock(nullptr);
    }

    // Begins a simulation on a fresh bar at the given percent.
    void StartAt(int bar, int target) {
        FProgress.Percent = bar;
        FProgress.Calls.clear();
        TFakeProgressHelper::Start(target, FProgress);
    }

    // Steps once a second, as a caller waiting for a program does.
    void StepFor(int seconds) {
        for (int second = 0; second < seconds; ++second) {
            FClock.Sleep(1000);
            TFakeProgressHelper::Step();
        }
    }

    // When each recorded call came, in seconds since the test began.
    std::vector<ULONGLONG> SecondsOf(const std::vector<TProgressCall>& calls) const {
        std::vector<ULONGLONG> seconds;
        for (const TProgressCall& call : calls) seconds.push_back((call.At - FStarted) / 1000);
        return seconds;
    }

    TManualClock FClock;
    ULONGLONG FStarted = 0;
    // Outlives TearDown, which may still stop a simulation on it.
    TRecordingProgress FProgress{0};
};

// ---- The simulation

TEST_F(SimulatedProgressTest, MovesOnePercentAtAPauseThatGrowsWithEachSeventhOfTheRange) {
    StartAt(10, 80);  // a range of 70: each seventh is 10 percent
    StepFor(1200);

    // Every move sets the next percent and keeps the caption; none passes the target.
    std::vector<int> expectedPercents;
    for (int percent = 11; percent <= 80; ++percent) expectedPercents.push_back(percent);
    EXPECT_EQ(FProgress.Percents(), expectedPercents);
    EXPECT_TRUE(std::all_of(FProgress.Calls.begin(), FProgress.Calls.end(),
                            [](const TProgressCall& call) { return call.Text.empty(); }));

    // The pause before each move: 7 s up to 11 percent past the start, then 8 s up to 21, 10 s,
    // 15 s, 18 s, 28 s, and 28 s again in the last seventh.
    const struct {
        int Moves;
        ULONGLONG Seconds;
    } stages[] = {{11, 7}, {10, 8}, {10, 10}, {10, 15}, {10, 18}, {10, 28}, {9, 28}};
    std::vector<ULONGLONG> expectedSeconds;
    ULONGLONG second = 0;
    for (const auto& stage : stages)
        for (int move = 0; move < stage.Moves; ++move) expectedSeconds.push_back(second += stage.Seconds);
    EXPECT_EQ(SecondsOf(FProgress.Calls), expectedSeconds);  // the target is reached after 1119 s

    TFakeProgressHelper::Stop();
    EXPECT_EQ(FProgress.Calls.back().Percent, 80);
    EXPECT_EQ(FProgress.Calls.back().Text, L"");
}

TEST_F(SimulatedProgressTest, ASmallRangeRisesOneStagePerMoveAndStopsAtTheTarget) {
    StartAt(97, 100);
    StepFor(600);
    EXPECT_THAT(FProgress.Percents(), ElementsAre(98, 99, 100));
    EXPECT_THAT(SecondsOf(FProgress.Calls), ElementsAre(7u, 15u, 25u));

    TFakeProgressHelper::Stop();
    EXPECT_THAT(FProgress.Percents(), ElementsAre(98, 99, 100, 100));
}

TEST_F(SimulatedProgressTest, ABarAtOrBeyondTheTargetStandsStillUntilStop) {
    const struct {
        int Bar;
        int Target;
    } cases[] = {{30, 30}, {50, 40}, {100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bar " << c.Bar << ", target " << c.Target);
        StartAt(c.Bar, c.Target);
        StepFor(600);
        EXPECT_TRUE(FProgress.Calls.empty());
        TFakeProgressHelper::Stop();
        EXPECT_THAT(FProgress.Percents(), ElementsAre(c.Target));
    }
}

TEST_F(SimulatedProgressTest, StepsBeforeThePauseHasPassedOnlyLookAtTheClock) {
    StartAt(0, 70);
    FClock.Sleep(6999);
    TFakeProgressHelper::Step();
    TFakeProgressHelper::Step();
    EXPECT_TRUE(FProgress.Calls.empty());
    FClock.Sleep(1);
    TFakeProgressHelper::Step();
    EXPECT_THAT(FProgress.Percents(), ElementsAre(1));
}

// ---- The bar's own position

TEST_F(SimulatedProgressTest, ACaptionMayChangeButABarMovedFromOutsideIsAnAssertion) {
    StartAt(20, 90);
    FProgress.SetProgressText(L"Виконання скрипту");
    StepFor(7);
    EXPECT_EQ(FProgress.Percent, 21);

    FProgress.SetProgress(40, L"");
    EXPECT_EQ(AssertionText([] { TFakeProgressHelper::Step(); }), MovedFromOutside);  // checked before any pause
    EXPECT_EQ(AssertionText([] { TFakeProgressHelper::Stop(); }), MovedFromOutside);
    EXPECT_EQ(FProgress.Percent, 40);

    // The failed Stop still ended the simulation: the next step of the install may start one.
    EXPECT_EQ(AssertionText([] { TFakeProgressHelper::Stop(); }), WrongCallOrder);
    TFakeProgressHelper::Start(60, FProgress);
    TFakeProgressHelper::Stop();
    EXPECT_EQ(FProgress.Percent, 60);
}

TEST_F(SimulatedProgressTest, WrongCallOrderIsAnAssertion) {
    EXPECT_EQ(AssertionText([] { TFakeProgressHelper::Step(); }), WrongCallOrder);
    EXPECT_EQ(AssertionText([] { TFakeProgressHelper::Stop(); }), WrongCallOrder);

    StartAt(5, 50);
    EXPECT_EQ(AssertionText([&] { TFakeProgressHelper::Start(70, FProgress); }), WrongCallOrder);
    TFakeProgressHelper::Stop();  // the first simulation ran on
    EXPECT_THAT(FProgress.Percents(), ElementsAre(50));
    EXPECT_EQ(AssertionText([] { TFakeProgressHelper::Stop(); }), WrongCallOrder);
}

// ---- The item divider

TEST_F(SimulatedProgressTest, DividesTheRangeIntoWholeSharesRoundedHalfToEven) {
    const struct {
        int Bar;
        int Target;
        int Count;
        std::vector<int> Targets;
    } cases[] = {
        {15, 80, 3, {37, 59, 81}},        // 21.67 rounds up; the last target passes 80
        {0, 100, 4, {25, 50, 75, 100}},   // exact shares
        {10, 20, 3, {13, 16, 19}},        // 3.33 rounds down; the last target falls short
        {0, 5, 2, {2, 4}},                // 2.5: half to the even 2
        {0, 7, 2, {4, 8}},                // 3.5: half to the even 4
        {0, 1, 2, {0, 0}},                // 0.5: half to the even 0
        {50, 45, 2, {48, 46}},            // -2.5: half to the even -2
        {40, 40, 5, {40, 40, 40, 40, 40}},
        {60, 90, 1, {90}},
        {97, 100, 2, {99, 100}},          // 1.5 rounds to 2: the last share would end at 101
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bar " << c.Bar << ", target " << c.Target << ", count " << c.Count);
        TRecordingProgress progress(c.Bar);
        TFakeProgressHelper::SetupLocalMax(c.Count, c.Target, progress);
        progress.Percent = 0;  // the divider keeps the start it was made with
        std::vector<int> targets;
        for (int index = 0; index < c.Count; ++index) targets.push_back(TFakeProgressHelper::LocalMax(index));
        EXPECT_THAT(targets, ElementsAreArray(c.Targets));
        EXPECT_TRUE(progress.Calls.empty());
    }
}

TEST_F(SimulatedProgressTest, ADividerForNoItemsIsAnAssertionAndLeavesNoDivider) {
    TRecordingProgress progress(10);
    TFakeProgressHelper::SetupLocalMax(2, 50, progress);
    EXPECT_EQ(TFakeProgressHelper::LocalMax(1), 50);

    for (int count : {0, -1}) {
        EXPECT_EQ(AssertionText([&] { TFakeProgressHelper::SetupLocalMax(count, 50, progress); }),
                  L"TFakeProgressHelper.SetupLocalMax: кількість частин має бути не менше 1, задано " +
                      std::to_wstring(count));
        EXPECT_EQ(AssertionText([] { TFakeProgressHelper::LocalMax(0); }), WrongCallOrder);
    }
}

}  // namespace
