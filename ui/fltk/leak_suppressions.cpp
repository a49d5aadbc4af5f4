// Leaks inside the X font libraries, which a sanitized build must not count as ours, nor report.
// LeakSanitizer looks these functions up by name when the program starts.
extern "C" const char* __lsan_default_suppressions()
{
    // FLTK 1.3 never frees the fontconfig pattern of a font it opens, and fontconfig keeps
    // its parsed configuration to the end; it refers to a pattern's elements by their offset,
    // which no leak checker follows (memcheck.supp names the same two for valgrind). Without
    // frame pointers in fontconfig the stacks end inside the library, so only its name
    // identifies them.
    return "leak:libfontconfig.so\n";
}

// The report of suppressions used would add lines to the program's stderr at every exit,
// where a user (and a test) expects only the program's own messages.
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
