// Base class of plug-in deformers with per-point weights: weightList[i].weights[j] is the
// weight of point j of geometry i, 1 where no value was ever set.
#pragma once

#include <maya/MArrayDataHandle.h>
#include <maya/MPxGeometryFilter.h>

class OPENMAYA_EXPORT MPxDeformerNode : public MPxGeometryFilter {
  public:
    MPxDeformerNode();
    ~MPxDeformerNode() override;

    /// The weight of point `wtIndex` of geometry `multiIndex`: the stored value, or 1 when
    /// the element does not exist. A lookup by logical index, never a scan.
    float weightValue(MDataBlock& mblock, unsigned int multiIndex, unsigned int wtIndex);

    static MObject weightList;  // weightList[i]: compound holding weights
    static MObject weights;     // weightList[i].weights[j]

    /// Host side: forget the weights looked up during the previous deform (the host calls it
    /// before every deform, so one deform reads the weight array once, not once per point).
    void hostResetWeightCache() { m_weightsCached = false; }

  private:
    MArrayDataHandle m_weights;  // weightList[m_weightsIndex].weights during one deform
    unsigned int m_weightsIndex = 0;
    bool m_weightsCached = false;
    bool m_weightsPresent = false;
};
