// A value a manipulator conversion returns: a simple number (bool, short, int, unsigned,
// float, double) or a data object (numeric data of two or three doubles, a matrix).
#pragma once

#include <maya/MObject.h>
#include <maya/MTypes.h>

class OPENMAYA_EXPORT MManipData {
  public:
    MManipData();
    MManipData(const MManipData& other);
    MManipData(bool value);
    MManipData(short value);
    MManipData(int value);
    MManipData(unsigned int value);
    MManipData(float value);
    MManipData(double value);
    MManipData(const MObject& data);
    ~MManipData();
    MManipData& operator=(const MManipData& other);
    MManipData& operator=(bool value);
    MManipData& operator=(short value);
    MManipData& operator=(int value);
    MManipData& operator=(unsigned int value);
    MManipData& operator=(float value);
    MManipData& operator=(double value);
    MManipData& operator=(const MObject& data);

    /// True when the value is a number rather than a data object.
    bool isSimple() const { return m_simple; }
    bool asBool() const { return m_number != 0.0; }
    short asShort() const { return static_cast<short>(m_number); }
    int asLong() const { return static_cast<int>(m_number); }
    unsigned int asUnsigned() const { return static_cast<unsigned int>(m_number); }
    float asFloat() const { return static_cast<float>(m_number); }
    double asDouble() const { return m_number; }
    /// The data object; null for a simple value.
    MObject asMObject() const { return m_data; }

  private:
    bool m_simple = true;
    double m_number = 0.0;
    MObject m_data;
};
