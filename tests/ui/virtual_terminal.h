// A virtual terminal for screen tests: curses draws into a file or /dev/null,
// input is pushed back or written into a pipe, and drawn cells are read back.
#pragma once

#include <unistd.h>

#include <clocale>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/display_internal.h"

struct screen_cell {
    std::string ch; // the character as UTF-8
    attr_t attrs;   // video attributes without the colour pair
    short pair;
};

// The screen as it was when a dialogue asked for a key.
struct screen_snapshot {
    std::vector<std::vector<screen_cell>> cells;

    std::string row(int y) const
    {
        std::string text;
        if (y < 0 || y >= static_cast<int>(cells.size()))
            return text;
        for (const auto& cell : cells[static_cast<std::size_t>(y)])
            text += cell.ch;
        return text;
    }
    const screen_cell& at(int y, int x) const { return cells.at(static_cast<std::size_t>(y)).at(static_cast<std::size_t>(x)); }
    // The row and byte offset of the first occurrence of text, or -1.
    int find_row(const std::string& text) const
    {
        for (int y = 0; y < static_cast<int>(cells.size()); y++)
            if (row(y).find(text) != std::string::npos)
                return y;
        return -1;
    }
    // The column (not byte) where text starts in row y, or -1.
    int find_col(int y, const std::string& text) const
    {
        const std::string line = row(y);
        const auto at = line.find(text);
        if (at == std::string::npos)
            return -1;
        return text_columns(line.substr(0, at));
    }
    bool contains(const std::string& text) const { return find_row(text) >= 0; }
    std::string dump() const
    {
        std::string text;
        for (int y = 0; y < static_cast<int>(cells.size()); y++)
            text += row(y) + "\n";
        return text;
    }
};

// One input event: a key, or a mouse event when key is KEY_MOUSE.
struct input_event {
    int key;
    MEVENT mouse{};
};

inline input_event key(int k)
{
    return {k};
}

inline input_event mouse(int x, int y, mmask_t bstate)
{
    input_event e{KEY_MOUSE};
    e.mouse.x = x;
    e.mouse.y = y;
    e.mouse.bstate = bstate;
    return e;
}

inline input_event press(int x, int y)
{
    return mouse(x, y, BUTTON1_PRESSED);
}
inline input_event release(int x, int y)
{
    return mouse(x, y, BUTTON1_RELEASED);
}
inline input_event motion(int x, int y)
{
    return mouse(x, y, REPORT_MOUSE_POSITION);
}

class virtual_terminal {
public:
    struct options {
        int lines = 24;
        int cols = 80;
        const char* type = "xterm-256color";
        const char* locale = "C.UTF-8";
        // Input read from a pipe that the test writes into, instead of pushed-back keys.
        bool pipe_input = false;
        // Where the terminal's output goes, to check what was sent; /dev/null without.
        std::string output;
    };

    virtual_terminal() : virtual_terminal(options{}) {}
    explicit virtual_terminal(const options& o) : output_path_(o.output)
    {
        old_locale_ = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, o.locale);
        out_ = std::fopen(o.output.empty() ? "/dev/null" : o.output.c_str(), "w");
        if (o.pipe_input) {
            int fds[2];
            EXPECT_EQ(pipe(fds), 0);
            in_ = fdopen(fds[0], "r");
            write_fd_ = fds[1];
        } else {
            in_ = std::fopen("/dev/null", "r");
        }
        screen_ = newterm(o.type, out_, in_);
        EXPECT_NE(screen_, nullptr);
        set_term(screen_);
        resize_term(o.lines, o.cols);
        display_setup(out_);
        current_ = this;
        display_before_key = [] { current_->snapshots.push_back(current_->snapshot()); };
    }

    ~virtual_terminal()
    {
        display_before_key = nullptr;
        current_ = nullptr;
        display_shutdown();
        delscreen(screen_);
        std::fclose(out_);
        std::fclose(in_);
        close_input();
        std::setlocale(LC_ALL, old_locale_.c_str());
    }

    virtual_terminal(const virtual_terminal&) = delete;
    virtual_terminal& operator=(const virtual_terminal&) = delete;

    // Queues input to be read in the given order.
    void input(std::initializer_list<input_event> events)
    {
        std::vector<input_event> list(events);
        int mouse_events = 0;
        for (const auto& e : list)
            mouse_events += e.key == KEY_MOUSE;
        // curses keeps a short queue of mouse events.
        ASSERT_LE(mouse_events, 7);
        // Both queues hand out the event pushed last first.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (it->key == KEY_MOUSE) {
                MEVENT ev = it->mouse;
                ungetmouse(&ev);
            } else {
                ungetch(it->key);
            }
        }
    }
    void keys(const std::string& text)
    {
        for (auto it = text.rbegin(); it != text.rend(); ++it)
            ungetch(static_cast<unsigned char>(*it));
    }

    // Writes bytes as the terminal would send them (pipe input only).
    void type(const std::string& bytes) const
    {
        ASSERT_GE(write_fd_, 0);
        ASSERT_EQ(write(write_fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    int input_fd() const { return write_fd_; }
    void close_input()
    {
        if (write_fd_ >= 0)
            close(write_fd_);
        write_fd_ = -1;
    }

    // What the terminal shows now, or what a window holds, whatever lies above it.
    static screen_snapshot snapshot(WINDOW* win = curscr)
    {
        screen_snapshot s;
        const int lines = getmaxy(win), cols = getmaxx(win);
        for (int y = 0; y < lines; y++) {
            std::vector<screen_cell> row;
            for (int x = 0; x < cols; x++) {
                cchar_t cc;
                wchar_t wch[CCHARW_MAX + 1] = {};
                attr_t attrs = 0;
                short pair = 0;
                mvwin_wch(win, y, x, &cc);
                getcchar(&cc, wch, &attrs, &pair, nullptr);
                char buffer[MB_LEN_MAX * (CCHARW_MAX + 1)] = {};
                std::wcstombs(buffer, wch, sizeof buffer - 1);
                row.push_back({buffer[0] ? buffer : " ", attrs & ~A_COLOR, pair});
                // A wide character takes the next cell too.
                if (wch[0] && wcwidth(wch[0]) == 2 && x + 1 < cols) {
                    row.push_back({"", attrs & ~A_COLOR, pair});
                    x++;
                }
            }
            s.cells.push_back(std::move(row));
        }
        return s;
    }
    // The last screen shown before a key was read.
    const screen_snapshot& last() const
    {
        static const screen_snapshot empty;
        return snapshots.empty() ? empty : snapshots.back();
    }
    // The first screen before a key was read that shows text.
    const screen_snapshot* first_with(const std::string& text) const
    {
        for (const auto& s : snapshots)
            if (s.contains(text))
                return &s;
        return nullptr;
    }

    // Everything sent to the terminal so far (with an output file only).
    std::string output() const
    {
        if (!isendwin())
            doupdate();
        std::fflush(out_);
        std::ifstream in(output_path_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::vector<screen_snapshot> snapshots;

private:
    static inline virtual_terminal* current_ = nullptr;
    std::string old_locale_;
    std::string output_path_;
    FILE* out_ = nullptr;
    FILE* in_ = nullptr;
    int write_fd_ = -1;
    SCREEN* screen_ = nullptr;
};

// The colour pair that shows colour c.
inline short pair_of(colour_t c)
{
    return static_cast<short>(PAIR_NUMBER(colour_attr(c)));
}
