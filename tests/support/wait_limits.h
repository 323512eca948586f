#pragma once
// Every wait of test_support.h (await, waitUntil, and the holders' waits built on
// them) returns as soon as its event happens; its time limit only says when to give
// up. A loaded machine runs slower, so each limit is multiplied by a factor
// (COBALU_TEST_TIME_FACTOR, 3 when unset). pump() is not: it lets time pass on purpose.

#include <chrono>

namespace testing_support {

int loadFactor();
std::chrono::milliseconds stretched(std::chrono::milliseconds timeout);

}  // namespace testing_support
