/*
 * Coordinates the owner's Close with the worker's pause and prompt through one lock and a steady
 * event that stays set once closed.
 */
#include "updater/ui/notification_gate.h"

// Returns true when the event was set before the pause ran out.
bool NotificationGate::PauseUnlessClosed(std::chrono::milliseconds pause) { return closed_.WaitFor(pause); }

bool NotificationGate::EnterPrompt(std::function<void()> dismiss) {
  std::lock_guard<std::mutex> guard(lock_);
  // Checking and storing under the same lock as Close means a dismiss is never stored after Close
  // has already run.
  if (closed_.IsSet()) return false;
  dismissPrompt_ = std::move(dismiss);
  return true;
}

void NotificationGate::LeavePrompt() {
  std::lock_guard<std::mutex> guard(lock_);
  dismissPrompt_ = nullptr;
}

bool NotificationGate::IsClosed() const { return closed_.IsSet(); }

void NotificationGate::Close() {
  std::lock_guard<std::mutex> guard(lock_);
  closed_.Set();
  // Dismissing only posts to the prompt's window: safe under the lock.
  if (dismissPrompt_) dismissPrompt_();
  dismissPrompt_ = nullptr;
}
