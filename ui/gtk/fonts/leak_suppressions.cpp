// Memory the libraries under the Linux display port keep to the end by design, which a
// sanitized build must not count as ours, nor report. LeakSanitizer looks these functions up by
// name at start.
extern "C" const char* __lsan_default_suppressions()
{
    // fontconfig keeps its parsed configuration, and Pango and cairo the patterns of the fonts
    // they load, to the end; fontconfig refers to a pattern's elements by their offset, which
    // no leak checker follows (tests/stress/memcheck.supp names the same for valgrind). GTK's
    // accessibility bridge keeps its D-Bus connection, names and buffers for the process.
    return "leak:libfontconfig.so\n"
           "leak:atk_bridge_adaptor_init\n"
           "leak:libdbus-1.so\n";
}

// The report of suppressions used would add lines to the program's stderr at every exit,
// where a user (and a test) expects only the program's own messages.
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

// The libraries are built without frame pointers, so the fast unwinder stops at their first
// frame and a suppression could only name the library that allocated (GLib, for most of
// GTK's): the exact unwinder finds the caller that keeps the memory.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
