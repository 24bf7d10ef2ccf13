// A temporary directory removed with its contents at the end of a test.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// Each instance owns a fresh directory, and the destructor deletes it, so copying is disabled to
// keep two objects from removing the same path.
class temp_dir {
public:
    temp_dir()
    {
        // mkdtemp fills in the six trailing X characters in place and creates the directory, so it
        // needs the writable buffer of this string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "morvu-test-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~temp_dir()
    {
        std::error_code ec;
        // Owner permissions come back first, so that a test that locked a file or directory does
        // not stop the removal; the error code keeps the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    void write(const std::string& name, const std::string& content) const
    {
        // The temporary stream closes at the end of the statement, so a read right after sees the
        // whole content.
        std::ofstream(path_ / name, std::ios::binary) << content;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(path_ / name, std::ios::binary);
        // A missing file gives an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path path_;
};
