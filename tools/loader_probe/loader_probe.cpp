// Exits with the width of its own pointers in bits. The test session runs the
// 32-bit build of this under Wine to learn whether this kernel can run the
// shipped 32-bit programs at all.
int main() { return static_cast<int>(sizeof(void*) * 8); }
