// Weak, non-owning references to scene-graph nodes.
//
// The scene graph owns every node. Game code keeps Handle<T>s, which read as
// empty as soon as the node has been removed with cleanup (even while the
// node's memory is still parked until the end of the frame) or destroyed.
// So "is the node still there?" is always answered by `if (handle)`.
//
// Reading a handle takes no reference: the frame update reads dozens every
// frame, and locking the weak reference costs two atomic read-modify-writes
// each. The scene graph lives on the frame thread only, so a node whose
// owners have not all gone cannot go away between the check and the use.
#pragma once

#include <memory>

namespace px {

class Node;
// Defined in node.h: Node is incomplete here, and Handle<T> must not need it.
// Every file that reads a Handle<T> knows T, and so has the definition.
inline bool isNodeRemoved(const Node* node);

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    template <class U>
    Handle(const std::shared_ptr<U>& node) : ref_(node), raw_(node.get()) {}
    template <class U>
    // The raw pointer, not get(): a node removed now may be put back later.
    Handle(const Handle<U>& other) : ref_(other.ref_), raw_(other.raw_) {}

    // The node, or nullptr once it is gone or removed with cleanup.
    T* get() const { return (raw_ && !ref_.expired() && !isNodeRemoved(raw_)) ? raw_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    std::shared_ptr<T> lock() const { return get() ? ref_.lock() : nullptr; }
    void reset() {
        ref_.reset();
        raw_ = nullptr;
    }
    const std::weak_ptr<T>& weak() const { return ref_; }

    template <class U>
    bool operator==(const Handle<U>& o) const {
        return get() == o.get();
    }
    bool operator==(const T* p) const { return get() == p; }

private:
    template <class>
    friend class Handle;

    std::weak_ptr<T> ref_;
    T* raw_ = nullptr;  // only read while ref_ says the node lives
};

}  // namespace px
