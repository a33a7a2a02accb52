// Simulated progress of long steps whose own progress cannot be seen (an outside program, an SQL
// script): the bar creeps towards the step's target one percent at a time, ever more slowly as it
// nears it, and jumps to the target when the step ends. Also divides a range of the bar among
// several similar items (services, sessions, script files), giving each item its own target.
#pragma once

#include "core/InstallerInterfaces.h"

// Class operations only; one simulation and one item divider exist at a time, both used from the
// GUI thread alone. Broken call order and a bar moved from outside raise EAssertionFailed.
class TFakeProgressHelper {
public:
    TFakeProgressHelper() = delete;

    // Begins a simulation from the bar's current percent towards target. The bar moves one percent
    // after 7 s, and the pause grows with each seventh of the range covered (7, 8, 10, 15, 18 and
    // 28 s, the last for the last two sevenths); it never passes the target and never moves while
    // it stands at or beyond it. Time is read from Clock().
    // Raises when a simulation already runs. progress must outlive the simulation.
    static void Start(int target, IProgress& progress);
    // Moves the bar by one percent when the current pause has passed; otherwise only looks at the
    // bar and the clock, so it may be called often (once a second of waiting, after each command).
    // Raises when no simulation runs, or when someone else has set the bar since the last move
    // (changing only the caption is allowed).
    static void Step();
    // Sets the bar to the target and ends the simulation. Raises as Step does; the simulation
    // ends even then, so the next Start is not refused.
    static void Stop();

    // Divides the range from the bar's current percent to target into count equal whole shares
    // (rounded half to even), replacing the previous divider. count must be at least 1.
    static void SetupLocalMax(int count, int target, IProgress& progress);
    // The target of item index (0-based): the start plus (index + 1) shares. The last target can
    // differ from the divider's target by the rounding of the share, but is never above 100.
    // Raises without a divider.
    static int LocalMax(int index);
};
