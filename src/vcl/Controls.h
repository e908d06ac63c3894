#pragma once
// The object model that the program's components share: objects, components with a tag, and
// controls that own a Qt widget; the event types of their handlers.
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>

class QWidget;

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftFlag : uint8_t {
    ssShift = 1 << 0,
    ssAlt = 1 << 1,
    ssCtrl = 1 << 2,
    ssLeft = 1 << 3,
    ssRight = 1 << 4,
    ssMiddle = 1 << 5,
    ssDouble = 1 << 6,
};

// The keys and mouse buttons held, and the flag of a double click's second press.
class TShiftState {
public:
    TShiftState() = default;
    TShiftState(uint8_t flags) : FFlags(flags) {}
    bool Contains(TShiftFlag flag) const { return (FFlags & flag) != 0; }
    uint8_t Flags() const { return FFlags; }

private:
    uint8_t FFlags = 0;
};

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

class TComponent : public TObject {
public:
    explicit TComponent(const std::string& name = {}) : FName(name) {}
    const std::string& Name() const { return FName; }
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t value) { FTag = value; }

private:
    std::string FName;
    int32_t FTag = 0;
};

// A control is a component shown on screen through a Qt widget that it owns: the widget goes
// with the control, unless the parent's widget took it along first.
class TControl : public TComponent {
public:
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    ~TControl() override;
    // Null once the parent's widget has gone.
    QWidget* Widget() const;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);

    const std::string& Hint() const { return FHint; }
    // The hint shows as a tooltip while the pointer rests on the control.
    void SetHint(const std::string& value);

    bool Enabled() const;
    void SetEnabled(bool value);

protected:
    // Takes the widget, made on the parent control's widget or on none.
    TControl(const std::string& name, QWidget* widget);
    static QWidget* WidgetOf(TControl* parent) { return parent ? parent->Widget() : nullptr; }

private:
    QPointer<QWidget> FWidget;
    std::string FHint;
};
