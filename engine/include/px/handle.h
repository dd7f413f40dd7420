// Weak, non-owning references to scene-graph nodes.
//
// The scene graph owns every node. Game code keeps Handle<T>s, which read as
// empty as soon as the node has been removed with cleanup (even while the
// node's memory is still parked until the end of the frame) or destroyed.
// So "is the node still there?" is always answered by `if (handle)`.
#pragma once

#include <memory>

namespace px {

class Node;
// Defined in node.cpp: Node is incomplete here, and Handle<T> must not need it.
bool isNodeRemoved(const Node* node);

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    template <class U>
    Handle(const std::shared_ptr<U>& node) : ref_(node) {}
    template <class U>
    Handle(const Handle<U>& other) : ref_(other.weak()) {}

    // The node, or nullptr once it is gone or removed with cleanup.
    T* get() const {
        T* raw = ref_.lock().get();
        return (raw && !isNodeRemoved(raw)) ? raw : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    std::shared_ptr<T> lock() const { return get() ? ref_.lock() : nullptr; }
    void reset() { ref_.reset(); }
    const std::weak_ptr<T>& weak() const { return ref_; }

    template <class U>
    bool operator==(const Handle<U>& o) const {
        return get() == o.get();
    }
    bool operator==(const T* p) const { return get() == p; }

private:
    std::weak_ptr<T> ref_;
};

}  // namespace px
