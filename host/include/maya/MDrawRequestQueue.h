// The draw requests of one shape for one redraw, taken first in, first out.
#pragma once

#include <maya/MDrawRequest.h>

#include <deque>

class OPENMAYA_EXPORT MDrawRequestQueue {
  public:
    bool isEmpty() const { return m_requests.empty(); }
    void add(MDrawRequest& request) { m_requests.push_back(request); }
    /// The oldest request, taken off the queue; a default request when empty.
    MDrawRequest remove();

  private:
    std::deque<MDrawRequest> m_requests;
};
