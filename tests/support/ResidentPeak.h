#pragma once
// How much resident memory a piece of work took at its height: Linux's high-water mark of the
// process, started afresh where the work starts (clear_refs). A decode that held a picture of
// 256 MB shows it however soon it let go.

#include <functional>

namespace qvs::test {

// How far the resident memory rose above where it stood while `work` ran, in MB.
double peakRiseMb(const std::function<void()>& work);

}  // namespace qvs::test
