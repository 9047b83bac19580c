#pragma once
// What another thread may end: a connection, a lookup being waited for.

class Closable {
 public:
  virtual ~Closable() = default;
  // Safe from any thread while the object exists; the owner's pending and
  // later calls fail at once.
  virtual void Close() = 0;
};
