// Writing a fuzz input to the file a reader opens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

inline void fuzz_write_file(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

inline std::string fuzz_text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}
