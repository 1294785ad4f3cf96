#pragma once

// The model a server edits: its revision, the edits to undo and redo, and whether it holds
// changes that no save has written. An edit's effect is what it does to the model file's text,
// so that every command, whatever it touches, is undone alike, and one that fails or changes
// nothing leaves no trace.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "Session.hpp"

namespace vantor_serve {

// An edit made against a revision the model has left behind.
class StaleRevision : public std::runtime_error {
 public:
  StaleRevision(std::uint64_t given, std::uint64_t current);
  std::uint64_t current() const { return current_; }

 private:
  std::uint64_t current_;
};

struct EditResult {
  bool changed = false;
  std::uint64_t revision = 0;
};

// How much of the past undo keeps: the oldest edits go first past either bound.
struct HistoryLimits {
  std::size_t edits = 100;
  std::size_t bytes = std::size_t{512} << 20;
};

class EditSession {
 public:
  // `savePath` is where a save writes: the model's file, or the -o the server was given.
  EditSession(vantor_cli::Session& session, std::string savePath, HistoryLimits limits = {});

  std::uint64_t revision() const { return revision_; }
  bool unsaved() const { return *current_ != *saved_; }
  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  const std::string& savePath() const { return savePath_; }
  vantor_cli::Session& session() const { return session_; }

  // Runs an edit asked for at revision `basedOn`. A change gives a new revision and an undo
  // step; an edit that raises leaves the model as it was and raises again.
  EditResult edit(std::uint64_t basedOn, const std::function<void()>& change);
  // Undo and redo are edits too, each with a new revision; nothing to undo or redo raises.
  EditResult undo(std::uint64_t basedOn);
  EditResult redo(std::uint64_t basedOn);
  // Writes the model to the save path with the safe save.
  void save(std::uint64_t basedOn);

 private:
  using Text = std::shared_ptr<const std::string>;
  void requireRevision(std::uint64_t basedOn) const;
  Text modelText() const;
  void restore(const Text& text);
  void restoreIfChanged();
  void remember(Text before);
  void trimHistory();
  EditResult step(std::uint64_t basedOn, std::deque<Text>& from, std::deque<Text>& to,
                  const char* what);

  vantor_cli::Session& session_;
  std::string savePath_;
  HistoryLimits limits_;
  std::uint64_t revision_ = 1;
  Text current_;
  Text saved_;
  std::deque<Text> undo_;
  std::deque<Text> redo_;
};

}  // namespace vantor_serve
