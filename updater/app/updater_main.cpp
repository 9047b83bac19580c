// Process entry of Updater.exe.
#include "crash/field_diagnostics.h"
#include "log/exception_record.h"
#include "updater/app/UpdaterApp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLineTail, int) {
  crash::StartFieldDiagnostics(L"updater");
  try {
    return UpdaterEntry(instance, commandLineTail);
  } catch (...) {
    // Nothing may leave the entry; running out of memory counts as refused.
    qlog::RecordCaughtException("the updater");
    return kExitRefused;
  }
}
