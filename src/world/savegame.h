// The saved game: the file's content, writing it safely, reading and checking it, and its lock.
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

#include <nlohmann/json.hpp>

#include "core/game.h"

// A saved game that ends the program: the lock is held by another copy, or the
// player kept a save that cannot be loaded. The message is for standard error.
struct savegame_error {
    std::string message;
};

// The whole game as the saved game's object; dead monsters must be gone.
nlohmann::ordered_json game_serialize(const game* g);
// Restores a saved game's object into morvu, a fresh record, and checks every
// reference; false for anything malformed (the record is then to be discarded).
bool game_deserialize(const nlohmann::ordered_json& json);

// Writes the saved game through a locked temporary file renamed over the old
// one; false, with the reason in the log, when it failed. The game goes on.
bool game_save(game* g);
// Loads the saved game into morvu; false when a new game must be made (morvu is
// then to be made anew). Raises savegame_error when the program must end.
bool game_load();
// Releases the lock and deletes the saved game of this run; nothing without a lock.
void game_delete_savefile();
// Locks an opened saved game without waiting; raises savegame_error when another program has it.
void try_locking_savegame_file(int fd);

// The descriptor holding the lock on the saved game, -1 while none is held.
extern int sgfd;

// The text of a saved game squeezed into a gzip stream, and back; none when the
// data is not a whole gzip stream.
std::string savegame_compress(const std::string& text);
std::optional<std::string> savegame_decompress(const std::string& data);

// The system's write, replaceable so that tests can make it fail.
using savegame_write_fn = ssize_t (*)(int fd, const void* buf, size_t count);
void savegame_write_function_set(savegame_write_fn fn);
