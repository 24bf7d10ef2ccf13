// Sanitizer settings of the test program, so that a run outside ctest behaves the same.
extern "C" {

// Allocations that system libraries keep for the life of the process: the same
// list as lsan.supp, which the program reads in the end-to-end tests.
const char* __lsan_default_suppressions()
{
    return "leak:libncursesw\n"
           "leak:libtinfo\n"
           "leak:libpanelw\n"
           "leak:g_type_register_static\n"
           "leak:g_type_register_fundamental\n"
           "leak:g_type_class_ref\n"
           "leak:g_quark_from_static_string\n"
           "leak:g_quark_from_string\n"
           "leak:g_main_context_default\n"
           "leak:g_get_language_names\n"
           "leak:g_get_user_config_dir\n"
           "leak:g_get_user_special_dir\n"
           "leak:g_get_home_dir\n"
           "leak:g_get_user_name\n"
           "leak:g_get_tmp_dir\n"
           "leak:g_set_prgname\n"
           "leak:g_get_charset\n"
           "leak:g_get_filename_charsets\n";
}

const char* __asan_default_options()
{
    return "detect_leaks=1:halt_on_error=1";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
}
