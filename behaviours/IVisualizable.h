#pragma once
// Something that can be shown and hidden, gradually or at once (menus, tool tips, faces).

class IVisualizable {
public:
    virtual ~IVisualizable() = default;
    /// Shown, or on its way to being shown.
    virtual bool IsView() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};
