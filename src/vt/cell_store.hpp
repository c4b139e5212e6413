// Memory for a screen's cells, allocated and not touched: the model writes a cell
// before it reads it, so a large screen costs memory only where it is written.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "vt/cell.hpp"

namespace vt {

// Cells from `first` up to `last` set to `value`, each copied whole: a cell copied
// member by member has its width and flags stored narrow and then loaded wide
// with the rest, which stalls every cell.
inline void fill_cells(Cell* first, Cell* last, const Cell& value) {
    for (; first != last; ++first) std::memcpy(static_cast<void*>(first), &value, sizeof(Cell));
}

class CellStore {
public:
    CellStore() = default;
    explicit CellStore(std::size_t count) : m_count(count), m_cells(allocate(count)) {}
    CellStore(const CellStore& other) : CellStore(other.m_count) {
        if (m_count > 0) std::memcpy(static_cast<void*>(m_cells.get()), other.m_cells.get(), m_count * sizeof(Cell));
    }
    CellStore& operator=(const CellStore& other) {
        if (this != &other) *this = CellStore(other);
        return *this;
    }
    CellStore(CellStore&&) noexcept = default;
    CellStore& operator=(CellStore&&) noexcept = default;

    Cell* data() { return m_cells.get(); }
    const Cell* data() const { return m_cells.get(); }

private:
    struct Free {
        void operator()(Cell* cells) const { std::free(cells); }
    };
    // Cell is an aggregate of plain values: the allocation holds its objects.
    static Cell* allocate(std::size_t count) {
        if (count == 0) return nullptr;
        void* p = std::malloc(count * sizeof(Cell));
        if (p == nullptr) throw std::bad_alloc();
        return static_cast<Cell*>(p);
    }
    std::size_t m_count = 0;
    std::unique_ptr<Cell, Free> m_cells;
};

}  // namespace vt
