#ifndef HANGLIMIT_H
#define HANGLIMIT_H

// The seconds after which a test that drives real widgets takes the work it
// waits for as hung: twenty times the longest that work takes in the
// sanitizer build on a quiet machine. The longest work guarded, a program's
// run with a training, takes 15 s, so no watchdog waits more than 300 s: the
// five minutes every suite's time limit has beyond twenty times its own quiet
// time (tests/CMakeLists.txt), so that a watchdog fires, and names what hung,
// before ctest's limit ends the suite.
constexpr unsigned hangLimitSeconds(unsigned quietSeconds) { return 20 * quietSeconds; }

#endif
