// The calls a 3D view makes into its viewer, each with the view's OpenGL
// context current, and the viewer's roles handed to the view's parts.
//
// A frame holds the context for all the calls it makes; any other call
// makes the context current, calls, releases it and, where the operation
// shows its result, asks for the next frame. Calls nest: only the outermost
// one makes the context current and releases it, so an operation that needs
// several roles holds the context once.
//
// ViewerRole is one role of the view's viewer (ViewerScene, ViewerCamera,
// ...): a part of the view that takes a ViewerRole<ViewerCamera> reaches the
// camera and nothing else. A role is absent until the view has made its
// viewer; a call on an absent role reaches nothing and answers the result
// type's empty value. GUI thread only.
#pragma once

#include <type_traits>
#include <utility>

#include "app/ports/ViewerSurface.h"

class ViewerCalls {
 public:
  explicit ViewerCalls(ViewerSurface& surface) : surface_(surface) {}
  ViewerCalls(const ViewerCalls&) = delete;
  ViewerCalls& operator=(const ViewerCalls&) = delete;

  ViewerSurface& surface() const { return surface_; }
  // Asks for the next frame.
  void requestFrame() { surface_.flush(); }

  // A frame draws with the context current already: calls made in it
  // neither make it current nor release it.
  void beginFrame() { ++held_; }
  void endFrame() { --held_; }

  // Whether the view may show something new since the last frame hovered:
  // set by every call that made the context current and by the view
  // itself (the pointer moved, the hover was switched).
  bool changed() const { return changed_; }
  void setChanged(bool changed) { changed_ = changed; }

  // Runs `call` with the context current; `show` asks for the next frame
  // once it is done.
  template <class Call>
  auto run(bool show, Call&& call) {
    const bool makeCurrent = held_ == 0;
    if (makeCurrent) {
      surface_.makeCurrent();
      changed_ = true;
    }
    ++held_;
    Release release{*this, show, makeCurrent};
    return std::forward<Call>(call)();
  }

 private:
  struct Release {
    ViewerCalls& calls;
    bool show;
    bool done;
    ~Release() {
      --calls.held_;
      if (show) calls.surface_.flush();
      if (done) calls.surface_.doneCurrent();
    }
  };

  ViewerSurface& surface_;
  int held_ = 0;
  bool changed_ = true;
};

template <class Role>
class ViewerRole {
 public:
  explicit ViewerRole(ViewerCalls& calls) : calls_(calls) {}
  ViewerRole(const ViewerRole&) = delete;
  ViewerRole& operator=(const ViewerRole&) = delete;

  // The role of the viewer the view has made (none to detach it).
  void attach(Role* role) { role_ = role; }
  Role* get() const { return role_; }
  ViewerCalls& calls() const { return calls_; }

  // Runs `call` on the role with the context current (ViewerCalls::run);
  // without the role nothing runs.
  template <class Call>
  auto operator()(bool show, Call&& call) {
    using Result = std::invoke_result_t<Call&, Role&>;
    if (!role_) {
      if constexpr (std::is_void_v<Result>) {
        return;
      } else {
        return Result{};
      }
    }
    return calls_.run(show, [&]() -> Result { return call(*role_); });
  }

 private:
  ViewerCalls& calls_;
  Role* role_ = nullptr;
};
