#ifndef SHAPEIDS_H
#define SHAPEIDS_H

#include <set>
#include <vector>

class baseShape;

// The ids of an annotation. Each shape of a shape list, and each inner point
// of its regions, is known by its id in the annotation file, the results
// table and the CSV rows, so no two of them may share one. The points of an
// angle are not: the file stores the angle alone.
//
// An object hands out the ids free among the items of a list: each new one
// above every id held while that stays within `largest`, and once the ids up
// to `largest` have been reached, the smallest free one. So every id given
// is one the annotation reader takes back.
class ShapeIds {
 public:
  // The largest id a shape may have. The annotation reader refuses a file
  // with a larger one: an id near the end of the int range would leave no
  // number for the next shape above it.
  static constexpr int largest = 1000000000;

  // The ids held by the items of `shapes`.
  explicit ShapeIds(const std::vector<baseShape*>& shapes);

  // Whether a new item may take `id`: from 1 to `largest`, held by no item.
  bool isFree(int id) const;
  // The id `take` gives: one above the largest held (1 when none is above
  // 0) while that is at most `largest`, otherwise the smallest free id.
  int upcoming() const;
  // The id to give when `wished` is the id a counter kept: `wished` when it
  // is free and not below `upcoming`, otherwise `upcoming`. So a counter
  // kept across changes of the list never hands out an id held or refused.
  int upcomingFrom(int wished) const;
  // Marks `id` held and answers it.
  int use(int id);
  // `upcoming()`, now held.
  int take() { return use(upcoming()); }

  // The items known by an id: each shape of `shapes`, followed by its inner
  // points when it is a region.
  static std::vector<baseShape*> itemsOf(const std::vector<baseShape*>& shapes);
  // The id a new item of `shapes` takes: `upcoming` of their ids.
  static int next(const std::vector<baseShape*>& shapes);
  // Gives a new id to each item of `newcomers` whose id an item of `holders`
  // or an earlier newcomer already has; the others keep theirs, so that the
  // ids of a file keep their meaning wherever they are unique. The new ids
  // are handed out from `first` as `upcomingFrom` tells. Returns the id to
  // give after them.
  static int makeUnique(const std::vector<baseShape*>& holders, const std::vector<baseShape*>& newcomers, int first);

 private:
  ShapeIds() = default;

  std::set<int> held;
};

#endif
