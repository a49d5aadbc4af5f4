// Leaks inside the X font libraries, which a sanitized build must not count as ours.
// LeakSanitizer looks this function up by name when the program starts.
extern "C" const char* __lsan_default_suppressions()
{
    // FLTK 1.3 never frees the fontconfig pattern of a font it opens, and fontconfig keeps
    // its parsed configuration to the end. Without frame pointers in fontconfig the stacks
    // end inside the library, so only its name identifies them.
    return "leak:libfontconfig.so\n";
}
