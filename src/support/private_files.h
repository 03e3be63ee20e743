// What the program makes is its user's alone: the workspace holds resumes, postings and
// analyses, and the cache their prints. The process's file-creation mask is set to give
// neither the group nor others any access, for every file and folder anything in the process
// (the database, the web view, a print's browser) creates. Only what the user asked to be made
// elsewhere, an export, gets the mask the user started the program with.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace qv {

// Remembers the creation mask the process started with and sets one that keeps group and
// others out. Called once, first thing in main, before any other thread runs.
void make_new_files_private();

// The creation mask the user started the program with (before make_new_files_private, the
// mask in force), for the programs started for the user.
mode_t user_file_mask();

// The mode a new file of the user's own gets: read and write for whom the starting mask
// allows. Before make_new_files_private, the mask in force.
mode_t user_file_mode();

// Puts the starting mask back, for a process about to become another program (a restart).
void restore_user_file_mask();

// Takes the group's and others' access from `folder` and from everything under it, as a start
// does to a workspace made before files were private. Links are neither followed nor changed;
// errors are ignored (what cannot be changed stays as it is).
void remove_shared_access(const std::filesystem::path& folder);

}  // namespace qv
