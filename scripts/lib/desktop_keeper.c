/* Keeps the Wine session's desktop in use until the session ends. Wine closes
   a desktop a second after the last program on it ends and starts it again for
   the next one; a program that started during that hand-over waited 60-90 s
   (measured on a fresh prefix). It has no visible window: only a message-only
   one, which never takes the focus or shows on the screen. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  (void)instance;
  (void)previous;
  (void)commandLine;
  (void)show;
  GetDesktopWindow();
  CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
  Sleep(INFINITE);
  return 0;
}
