// The end of the player's input: a closed pipe or terminal, a hang-up, a request to terminate.
#include "app/input_end.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>

#include "ui/display.h"

namespace {

volatile std::sig_atomic_t signalled = 0;
int null_input = -1;

// A key read blocked when the signal came fails at once; one still to come finds
// the end of input, so the program leaves wherever it waits for a key.
extern "C" void on_quit_signal(int)
{
    signalled = 1;
    if (null_input >= 0)
        dup2(null_input, STDIN_FILENO);
}

// Whether standard input has reached its end or lost its terminal. A key read that
// failed while input is ready met the end of file; one that failed with nothing ready
// was interrupted by some other signal.
bool stdin_at_end()
{
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) < 0)
        return false;
    return in.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL);
}

} // namespace

void input_end_install()
{
    if (null_input < 0)
        null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocked key read must return.
    action.sa_flags = 0;
    sigaction(SIGHUP, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool input_ended()
{
    if (signalled)
        return true;
    return display_input_failed() && stdin_at_end();
}
