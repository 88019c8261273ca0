// Fontconfig keeps a few hundred bytes of its configuration for the life of the process and
// never frees them; the leak checker of sanitizer builds is told so, and nothing else.
// Linked into every program that draws text with artgen.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
