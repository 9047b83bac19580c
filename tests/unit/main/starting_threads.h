#pragma once

// Returns once every other thread of this process has got through its start
// (or after two seconds). Wine's 32-bit loader can crash a process that ends
// while one of its threads is still starting, and GoogleTest starts a watcher
// thread for each thread that uses it, often in a test's last milliseconds.
void WaitForStartingThreads();
