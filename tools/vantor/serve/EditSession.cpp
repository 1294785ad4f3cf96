/*
 * Keeps the history of a session's model as whole texts and moves between them. An edit runs
 * against the live model, which is then written out as text and compared with the current text;
 * only a difference pushes the old text onto the undo stack and raises the revision. Undo and redo
 * share one routine that swaps the current text with the top of a stack. Every public operation
 * that touches the model first checks the caller's revision, so a stale caller is turned away
 * before anything happens.
 */
#include "EditSession.hpp"

#include <utility>

#include <vantor/modelfile.hpp>

#include "Command.hpp"

namespace vantor_serve {

StaleRevision::StaleRevision(std::uint64_t given, std::uint64_t current)
    : std::runtime_error("the model changed since revision " + std::to_string(given) +
                         ": it is at revision " + std::to_string(current) +
                         " now. Reload to see the changes, then edit again."),
      current_(current) {}

EditSession::EditSession(vantor_cli::Session& session, std::string savePath, HistoryLimits limits)
    : session_(session), savePath_(std::move(savePath)), limits_(limits) {
  // The session must already hold its model here, since this first text is the baseline for both
  // edits and saves.
  current_ = modelText();
  saved_ = current_;
}

void EditSession::requireRevision(std::uint64_t basedOn) const {
  if (basedOn != revision_) throw StaleRevision(basedOn, revision_);
}

EditSession::Text EditSession::modelText() const {
  return std::make_shared<const std::string>(vn::modelToText(session_.model()));
}

void EditSession::restore(const Text& text) { session_.restore(*text); }

// A command that fails is meant to leave the model as it was; this makes sure of it.
void EditSession::restoreIfChanged() {
  try {
    // Comparing texts first spares a reload when the failed command changed nothing.
    if (*modelText() == *current_) return;
  } catch (const std::exception&) {
    // A model that cannot be written out is no model a save or an undo could give back.
  }
  restore(current_);
}

EditResult EditSession::edit(std::uint64_t basedOn, const std::function<void()>& change) {
  requireRevision(basedOn);
  Text after;
  try {
    change();
    after = modelText();
  } catch (...) {
    restoreIfChanged();
    // Raises the command's own exception again, after the model is back at the current text.
    throw;
  }
  // A change that writes out to the same text keeps the revision and the redo stack.
  if (*after == *current_) return {false, revision_};
  remember(std::exchange(current_, std::move(after)));
  redo_.clear();
  return {true, ++revision_};
}

void EditSession::remember(Text before) {
  undo_.push_back(std::move(before));
  trimHistory();
}

// Both stacks count towards the byte bound, but only the oldest undo texts are dropped. With a
// limit of 100 edits, the 101st pushes out the first.
void EditSession::trimHistory() {
  std::size_t bytes = 0;
  for (const Text& text : undo_) bytes += text->size();
  for (const Text& text : redo_) bytes += text->size();
  while (!undo_.empty() && (undo_.size() > limits_.edits || bytes > limits_.bytes)) {
    bytes -= undo_.front()->size();
    undo_.pop_front();
  }
}

EditResult EditSession::step(std::uint64_t basedOn, std::deque<Text>& from, std::deque<Text>& to,
                             const char* what) {
  requireRevision(basedOn);
  if (from.empty()) throw vantor_cli::Failure(vantor_cli::kExitDiagnostic, what);
  // Restoring comes before either stack is touched, so a restore that raises leaves the history
  // and the revision as they were.
  restore(from.back());
  to.push_back(std::exchange(current_, from.back()));
  from.pop_back();
  trimHistory();
  return {true, ++revision_};
}

EditResult EditSession::undo(std::uint64_t basedOn) {
  return step(basedOn, undo_, redo_, "there is no edit to undo");
}

EditResult EditSession::redo(std::uint64_t basedOn) {
  return step(basedOn, redo_, undo_, "there is no edit to redo");
}

void EditSession::save(std::uint64_t basedOn) {
  requireRevision(basedOn);
  session_.save(savePath_, false);
  saved_ = current_;
}

}  // namespace vantor_serve
