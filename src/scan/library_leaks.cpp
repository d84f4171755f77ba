// For the leak checker of sanitizer builds (it calls this function when the program ends):
// fontconfig, which poppler asks for the fonts of a PDF page's text, keeps what it has read
// for the life of the process and never frees it. Built into the program and its tests, not
// into the library; without a sanitizer nothing calls it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
