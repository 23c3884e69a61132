/*
 * Turns the hit points of one ray into a report, then turns that report into the value a set of
 * query flags asks for. castRay checks and normalises the direction, runs the intersect callback
 * and passes its hits to reportRay, which samples the surface at the first and last points.
 * queryResult reads a finished report and chooses between a single typed value and a flat array of
 * doubles. Nothing is kept between calls, so the report is the only link between casting and
 * querying.
 */
#include "skin/logic/RayReport.h"

#include <cmath>

namespace kt::skin {
namespace {

double length(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

double distanceBetween(const Vec3& a, const Vec3& b) {
    return length(Vec3{a.x - b.x, a.y - b.y, a.z - b.z});
}

RayEnd endAt(const Vec3& point, const SampleFunction& sample) {
    return {point, sample(point)};
}

// True for flags whose answer is one number or one bool. Positions, normals and UVs hold two or
// three numbers, so they need an array even when asked for alone.
bool isSingleValued(RayQuery query) {
    switch (query) {
        case RayQuery::entryClosestFaceIndex:
        case RayQuery::exitClosestFaceIndex:
        case RayQuery::inDistance:
        case RayQuery::outDistance:
        case RayQuery::betweenDistance:
        case RayQuery::entryIntersect:
        case RayQuery::exitIntersect:
            return true;
        default:
            return false;
    }
}

// The query must satisfy isSingleValued: the default branch takes whatever is left to be one of
// the two intersect flags.
RayQueryResult singleResult(const RayReport& report, RayQuery query) {
    RayQueryResult result;
    switch (query) {
        case RayQuery::entryClosestFaceIndex:
            result.kind = RayQueryResult::Kind::integer;
            result.integer = report.entry.surface.face;
            break;
        case RayQuery::exitClosestFaceIndex:
            result.kind = RayQueryResult::Kind::integer;
            result.integer = report.exit.surface.face;
            break;
        case RayQuery::inDistance:
        case RayQuery::outDistance:
        case RayQuery::betweenDistance:
            result.kind = RayQueryResult::Kind::real;
            result.real = query == RayQuery::inDistance    ? report.inDistance
                          : query == RayQuery::outDistance ? report.outDistance
                                                           : report.betweenDistance;
            break;
        default:
            result.kind = RayQueryResult::Kind::boolean;
            result.boolean =
                query == RayQuery::entryIntersect ? report.entryIntersect : report.exitIntersect;
            break;
    }
    return result;
}

// `position` must be the first flag of its end, because the normal, UV and face flags are found at
// the next three enum values. For exitPosition, 4, these are 5, 6 and 7, so reordering RayQuery
// breaks this.
void appendEnd(std::vector<double>& out, const RayEnd& end, const RayQuerySet& queries,
               RayQuery position) {
    const auto base = static_cast<std::size_t>(position);
    if (queries[base]) out.insert(out.end(), {end.position.x, end.position.y, end.position.z});
    if (queries[base + 1])
        out.insert(out.end(), {end.surface.normal.x, end.surface.normal.y, end.surface.normal.z});
    if (queries[base + 2]) out.insert(out.end(), {end.surface.u, end.surface.v});
    if (queries[base + 3]) out.push_back(end.surface.face);
}

bool has(const RayQuerySet& queries, RayQuery query) {
    return queries[static_cast<std::size_t>(query)];
}

}  // namespace

bool isCastable(const Vec3& direction) {
    const double l = length(direction);
    // A NaN length fails the first test and an infinite one the second, so normalized never
    // divides by zero, NaN or infinity.
    return l > 0 && std::isfinite(l);
}

Vec3 normalized(const Vec3& direction) {
    const double l = length(direction);
    return {direction.x / l, direction.y / l, direction.z / l};
}

RayReport reportRay(const Vec3& origin, const RayHits& hits, const SampleFunction& sample) {
    RayReport report;
    const std::size_t n = hits.points.size();
    report.entryIntersect = n > 0 && hits.intersected;
    // A single hit counts as the entry only; the exit fields and the between distance then stay
    // zero.
    report.exitIntersect = n > 1 && report.entryIntersect;
    if (report.entryIntersect) {
        report.entry = endAt(hits.points.front(), sample);
        report.inDistance = distanceBetween(origin, report.entry.position);
    }
    if (report.exitIntersect) {
        report.exit = endAt(hits.points.back(), sample);
        report.outDistance = distanceBetween(origin, report.exit.position);
        report.betweenDistance = distanceBetween(report.entry.position, report.exit.position);
    }
    return report;
}

RayReport castRay(const Vec3& origin, const Vec3& direction, const IntersectFunction& intersect,
                  const SampleFunction& sample) {
    if (!isCastable(direction)) return {};
    return reportRay(origin, intersect(origin, normalized(direction)), sample);
}

RayQueryResult queryResult(const RayReport& report, const RayQuerySet& queries) {
    if (queries.none()) return {};
    // A lone entryPosition passes the count test but is not single-valued, so it falls through to
    // the array path and gives three doubles.
    if (queries.count() == 1) {
        for (std::size_t q = 0; q < queries.size(); ++q) {
            const auto query = static_cast<RayQuery>(q);
            if (queries[q] && isSingleValued(query)) return singleResult(report, query);
        }
    }
    RayQueryResult result;
    result.kind = RayQueryResult::Kind::array;
    // The appends follow the enum order, which callers rely on to split the array. With every flag
    // set, each end gives 3 + 3 + 2 + 1 = 9 values, and three distances and two bools, stored as 0
    // or 1, bring the total to 23.
    appendEnd(result.array, report.entry, queries, RayQuery::entryPosition);
    appendEnd(result.array, report.exit, queries, RayQuery::exitPosition);
    if (has(queries, RayQuery::inDistance)) result.array.push_back(report.inDistance);
    if (has(queries, RayQuery::outDistance)) result.array.push_back(report.outDistance);
    if (has(queries, RayQuery::betweenDistance)) result.array.push_back(report.betweenDistance);
    if (has(queries, RayQuery::entryIntersect)) result.array.push_back(report.entryIntersect);
    if (has(queries, RayQuery::exitIntersect)) result.array.push_back(report.exitIntersect);
    return result;
}

}  // namespace kt::skin
