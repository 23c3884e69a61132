// One mouse event a tool context receives: where (port coordinates, origin bottom-left),
// which button and which modifier keys.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

class OPENMAYA_EXPORT MEvent {
  public:
    enum ModifierType { shiftKey = 1 << 0, controlKey = 1 << 2 };
    enum MouseButtonType { kLeftMouse = 1 << 6, kMiddleMouse = kLeftMouse << 1 };

    MEvent() = default;
    virtual ~MEvent() = default;

    MStatus getPosition(short& x, short& y) const {
        x = m_x;
        y = m_y;
        return MS::kSuccess;
    }
    MStatus getWindowPosition(short& x, short& y) const { return getPosition(x, y); }
    MStatus setPosition(short x, short y) {
        m_x = x;
        m_y = y;
        return MS::kSuccess;
    }
    MouseButtonType mouseButton(MStatus* status = nullptr) const {
        if (status) *status = MS::kSuccess;
        return m_button;
    }
    bool isModifierNone(MStatus* = nullptr) const { return m_modifiers == 0; }
    bool isModifierShift(MStatus* = nullptr) const { return (m_modifiers & shiftKey) != 0; }
    bool isModifierControl(MStatus* = nullptr) const { return (m_modifiers & controlKey) != 0; }
    bool isModifierKeyRelease(MStatus* = nullptr) const { return false; }
    bool isModifierLeftMouseButton(MStatus* = nullptr) const { return false; }
    bool isModifierMiddleMouseButton(MStatus* = nullptr) const { return false; }
    ModifierType modifiers(MStatus* status = nullptr) const {
        if (status) *status = MS::kSuccess;
        return static_cast<ModifierType>(m_modifiers);
    }
    MStatus setModifiers(const ModifierType& modifiers) {
        m_modifiers = modifiers;
        return MS::kSuccess;
    }

    /// Host side: the button of the event.
    void hostSetButton(MouseButtonType button) { m_button = button; }

  private:
    short m_x = 0, m_y = 0;
    MouseButtonType m_button = kLeftMouse;
    int m_modifiers = 0;
};
