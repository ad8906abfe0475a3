#pragma once
// Class-wide state of script classes: what a class shares between its instances and across
// scene loads (`GameManager.Instance`, `checkpoints.no`, ...). A Session belongs to one Engine,
// so a new Engine is a new app run with every member at its default, and nothing set by one run
// or one test reaches the next.
//
// A block is a plain struct with default member values, its script class name and a table of
// its members by their script names:
//
//   struct GameManagerShared {
//     static constexpr std::string_view class_name = "GameManager";
//     Ref<GameManager> Instance;
//     bool completecheck = false;
//     static void reflect(SharedTable<GameManagerShared>& t) {
//       t.member("Instance", &GameManagerShared::Instance).member("completecheck", ...);
//     }
//   };
//
// Scripts reach it as `engine().session().get<GameManagerShared>()`. The script runner and the
// overlay read members by name, with no live instance needed, once the block is declared.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/reflection.hpp"

namespace rc {

struct SharedMember {
  std::string name;
  std::function<FieldValue(const void*)> get;
};

template <class Block>
class SharedTable {
 public:
  template <class M>
  SharedTable& member(std::string name, M Block::*field) {
    members_.push_back({std::move(name), [field](const void* block) {
                          return field_value(static_cast<const Block*>(block)->*field);
                        }});
    return *this;
  }
  std::vector<SharedMember> take() { return std::move(members_); }

 private:
  std::vector<SharedMember> members_;
};

class Session {
 public:
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The block of type Block, made with its default values on first use.
  template <class Block>
  Block& get() {
    const std::type_index type(typeid(Block));
    for (Entry& e : entries_)
      if (e.type == type) return *static_cast<Block*>(e.block.get());
    auto block = std::make_shared<Block>();
    SharedTable<Block> table;
    Block::reflect(table);
    Block& ref = *block;
    entries_.push_back({type, std::string(Block::class_name), std::move(block), table.take()});
    return ref;
  }
  // Makes a block's members readable by name before any script has touched it.
  template <class Block>
  void declare() {
    (void)get<Block>();
  }

  // A class-wide member by its script names; nullopt when no declared block has it.
  std::optional<FieldValue> read(std::string_view class_name, std::string_view member) const;
  bool has_class(std::string_view class_name) const;
  // Every declared member as "Class.member", for the overlay and error messages.
  std::vector<std::string> member_names() const;

 private:
  struct Entry {
    std::type_index type;
    std::string class_name;
    std::shared_ptr<void> block;
    std::vector<SharedMember> members;
  };
  std::vector<Entry> entries_;
};

}  // namespace rc
