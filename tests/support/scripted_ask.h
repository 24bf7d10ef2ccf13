// Answers the game's questions from a script, and records what was asked.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/ask.h"
#include "core/game.h"
#include "items/inventory.h"
#include "spells/spells.h"

// Installed for the life of the object; questions without a scripted answer are declined.
class scripted_ask {
public:
    scripted_ask() { ask_install(&table); current() = this; }
    ~scripted_ask()
    {
        ask_install(nullptr);
        current() = nullptr;
    }
    scripted_ask(const scripted_ask&) = delete;
    scripted_ask& operator=(const scripted_ask&) = delete;

    std::deque<bool> yesno;
    std::deque<int> counts;
    std::deque<std::string> texts;
    std::deque<direction> directions;
    std::deque<position> positions;
    std::deque<int> menus;
    // The options and disabled flags of every menu shown; a disabled option
    // cannot be chosen, so answering with one cancels the menu.
    std::vector<std::vector<std::string>> menu_options;
    std::vector<std::vector<bool>> menu_disabled;
    // Item windows: a chooser picks the item with this identifier (none when it is
    // not offered); an action window runs the action of this key on the item, one
    // answer after the other, and closes when they are used up.
    std::deque<std::uint32_t> items;
    std::deque<std::pair<int, std::uint32_t>> item_actions;
    // Spell lists: the known spell of this identifier when it is offered, else none.
    std::deque<int> spells;
    // Every question and message, in order.
    std::vector<std::string> asked;
    // The text each text input offered.
    std::vector<std::string> text_values;
    int repaints = 0;
    // Whether the windows are hidden now, and the questions asked while they were.
    bool windows_hidden = false;
    std::vector<std::string> asked_hidden;

private:
    static scripted_ask*& current()
    {
        static scripted_ask* instance = nullptr;
        return instance;
    }

    template <typename T>
    static T next(std::deque<T>& answers, T declined)
    {
        if (answers.empty())
            return declined;
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }

    static void note(const char* text)
    {
        current()->asked.emplace_back(text ? text : "");
        if (current()->windows_hidden)
            current()->asked_hidden.emplace_back(text ? text : "");
    }

    static bool offered(std::unique_ptr<inventory>* inv, ask_item_filter filter, std::uint32_t oid)
    {
        if (!inv || !*inv || oid == 0)
            return false;
        const auto& content = (*inv)->content;
        item* it = game_item_get(morvu, oid);
        return it && std::find(content.begin(), content.end(), oid) != content.end() && (!filter || filter(it));
    }

    static item* inventory_window(const char* title, player* p, std::unique_ptr<inventory>* inv,
                                  display_inv_callbacks* callbacks, ask_item_filter filter)
    {
        note(title);
        if (!callbacks) {
            const std::uint32_t oid = next(current()->items, std::uint32_t{0});
            return offered(inv, filter, oid) ? game_item_get(morvu, oid) : nullptr;
        }
        auto& actions = current()->item_actions;
        while (!actions.empty() && offered(inv, filter, actions.front().second)) {
            const auto [key, oid] = actions.front();
            actions.pop_front();
            item* it = game_item_get(morvu, oid);
            for (display_inv_callback& cb : *callbacks)
                if (cb.key == key && (!cb.checkfun || cb.checkfun(p, cb.inv, it))) {
                    cb.function(p, cb.inv, it);
                    break;
                }
        }
        return nullptr;
    }

    static constexpr ask_table table = {
        [] { return true; },
        [](const char* question, const char*, const char*, const char*) {
            note(question);
            return next(current()->yesno, false);
        },
        [](const char* caption, int) {
            note(caption);
            return next(current()->counts, 0);
        },
        [](const char*, const char* caption, const char* value, int) {
            note(caption);
            current()->text_values.emplace_back(value ? value : "");
            auto& texts = current()->texts;
            if (texts.empty())
                return std::optional<std::string>();
            std::optional<std::string> answer = texts.front();
            texts.pop_front();
            return answer;
        },
        [](const char*, const char* message, const std::array<bool, GD_MAX>*) {
            note(message);
            return next(current()->directions, GD_NONE);
        },
        [](const char* message, bool, bool, int, bool, bool) {
            note(message);
            return next(current()->positions, pos_invalid);
        },
        [](const char*, const char* message, const std::vector<std::string>& options,
           const std::vector<bool>& disabled, const std::vector<std::string>&) {
            note(message);
            current()->menu_options.push_back(options);
            current()->menu_disabled.push_back(disabled);
            const int chosen = next(current()->menus, -1);
            const bool enabled = chosen >= 0 && chosen < static_cast<int>(options.size())
                && (static_cast<std::size_t>(chosen) >= disabled.size() || !disabled[chosen]);
            return enabled ? chosen : -1;
        },
        [](const char* title, player* p, std::unique_ptr<inventory>* inv, display_inv_callbacks* callbacks, bool,
           bool, bool, ask_item_filter filter) { return inventory_window(title, p, inv, callbacks, filter); },
        [](const char* title, player* p, spell_t type, spell_filter filter) -> spell* {
            note(title);
            const int id = next(current()->spells, -1);
            for (spell* s : spells_offered(p, type, filter))
                if (s->id == id)
                    return s;
            return nullptr;
        },
        [](const char* title, const std::string& text) {
            note(title);
            current()->asked.push_back(text);
        },
        [](const std::string&) {},
        [] {},
        [] { current()->repaints++; },
        [](position, wchar_t, colour_t) {},
        [](position, wchar_t, colour_t, bool) {},
        [] {},
        [](int) {},
        [] { current()->windows_hidden = true; },
        [] { current()->windows_hidden = false; },
    };
};
