/*
 * Collects the ids held by a shape list and its regions' inner points into an ordered set, and
 * hands out new ones from it: one past the largest held while that stays within `largest`,
 * otherwise the lowest gap. `makeUnique` seeds a set from the holders, keeps each newcomer's id
 * that is still unheld, and renumbers the clashing newcomers afterwards.
 */
#include "ShapeIds.h"

#include "regionShape.h"

ShapeIds::ShapeIds(const std::vector<baseShape*>& shapes) {
  for (const baseShape* item : itemsOf(shapes)) held.insert(item->getId());
}

bool ShapeIds::isFree(int id) const { return id >= 1 && id <= largest && held.count(id) == 0; }

int ShapeIds::upcoming() const {
  const int top = held.empty() ? 0 : *held.rbegin();
  if (top < 1) return 1;
  if (top < largest) return top + 1;
  // No list holds a billion items, so a free id lies below `largest`.
  int id = 1;
  // Counts up from 1 while the held ids run without a gap, skipping any ids below 1; held {1, 2,
  // 4} stops at 3.
  for (auto it = held.lower_bound(1); it != held.end() && *it == id; ++it) ++id;
  return id;
}

int ShapeIds::upcomingFrom(int wished) const {
  const int next = upcoming();
  // With upcoming 5, wished 7 is kept when free, while wished 3 gives 5.
  return wished >= next && isFree(wished) ? wished : next;
}

int ShapeIds::use(int id) {
  held.insert(id);
  return id;
}

std::vector<baseShape*> ShapeIds::itemsOf(const std::vector<baseShape*>& shapes) {
  std::vector<baseShape*> items;
  for (baseShape* shape : shapes) {
    if (shape == nullptr) continue;
    items.push_back(shape);
    if (auto* region = dynamic_cast<regionShape*>(shape)) {
      const std::vector<baseShape*> inner = region->getPoints();
      items.insert(items.end(), inner.begin(), inner.end());
    }
  }
  return items;
}

int ShapeIds::next(const std::vector<baseShape*>& shapes) { return ShapeIds(shapes).upcoming(); }

int ShapeIds::makeUnique(const std::vector<baseShape*>& holders, const std::vector<baseShape*>& newcomers,
                         int first) {
  ShapeIds ids;
  for (const baseShape* holder : holders) ids.use(holder->getId());
  std::vector<baseShape*> clashing;
  for (baseShape* newcomer : newcomers) {
    if (ids.held.count(newcomer->getId()) != 0)
      clashing.push_back(newcomer);
    else
      ids.use(newcomer->getId());
  }
  // Clashing newcomers are renumbered only after every unclashing one is recorded, so a new id
  // never takes one that a later newcomer keeps.
  int id = ids.upcomingFrom(first);
  for (baseShape* newcomer : clashing) {
    newcomer->setId(ids.use(id));
    // After each use, upcoming moves past the id just given.
    id = ids.upcoming();
  }
  return id;
}
