/*
 * Turns JSON scene and template files into live objects with components. Each parsed file is
 * cached by document(); build_object then creates an object, notes its id in a Scope, attaches its
 * components and queues their field values instead of loading them at once. The queue is worked
 * off only after the objects exist, so a field may refer to an object that stands later in the
 * file, and check_created follows when the fields are set. batch() runs these steps in one call
 * and undoes them on error, while stage_step spreads them over many calls. Both use the builder's
 * pending_ and created_ lists, so two builds must not use them at once.
 */
#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/scene/errors.h"
#include "platform/scene/world.h"

namespace hl {

// Ids belong to one build of one file, so two placed copies of a template can both hold an object
// with id "door" without a clash.
struct Scope {
  std::string file;
  std::map<std::string, ObjectId> ids;
  std::shared_ptr<Scope> fallback;  // the original's scope, for copies
};

namespace {

// A key outside this set fails the build, so a misspelt key is reported instead of being ignored.
const std::set<std::string>& object_keys() {
  static const std::set<std::string> keys{"name",     "id",    "tag",      "active",     "position",
                                          "rotation", "scale", "survives", "components", "children",
                                          "prefab",   "set",   "comment"};
  return keys;
}

glm::vec3 read_vec3(const Json& j, LoadContext& ctx) {
  if (!j.is_array() || j.size() != 3) ctx.fail("expected an array of three numbers");
  glm::vec3 v;
  for (int i = 0; i < 3; ++i) v[i] = detail::json_float(j[i], ctx);
  return v;
}

std::string type_name(const Json& j) {
  if (j.is_null()) return "null";
  if (j.is_boolean()) return "a flag";
  if (j.is_number()) return "a number";
  if (j.is_string()) return "a text";
  if (j.is_array()) return "an array";
  return "an object";
}

}  // namespace

// ---- value conversions -------------------------------------------------------------

namespace detail {

// A number written as 2.0 is a float to the parser and is refused here, even though its value is
// whole.
int json_int(const Json& j, LoadContext& ctx) {
  if (j.is_number_integer()) {
    auto v = j.get<std::int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) ctx.fail("integer " + j.dump() + " is out of range");
    return static_cast<int>(v);
  }
  if (j.is_number_unsigned()) ctx.fail("integer " + j.dump() + " is out of range");
  ctx.fail("expected an integer, got " + type_name(j));
}

// Whole numbers are accepted too. The limit of 1e30 lies well below the largest float, about
// 3.4e38, so the narrowing cast cannot overflow to infinity.
float json_float(const Json& j, LoadContext& ctx) {
  if (!j.is_number()) ctx.fail("expected a number, got " + type_name(j));
  double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > 1e30) ctx.fail("number " + j.dump() + " is not a finite number in range");
  return static_cast<float>(d);
}

bool json_bool(const Json& j, LoadContext& ctx) {
  if (!j.is_boolean()) ctx.fail("expected true or false, got " + type_name(j));
  return j.get<bool>();
}

std::string json_text(const Json& j, LoadContext& ctx) {
  if (!j.is_string()) ctx.fail("expected a text, got " + type_name(j));
  return j.get<std::string>();
}

std::size_t json_array_size(const Json& j, LoadContext& ctx) {
  if (!j.is_array()) ctx.fail("expected an array, got " + type_name(j));
  return j.size();
}

// Does no check of its own: the caller must know from json_array_size that j is an array and that
// i is below its size.
const Json& json_at(const Json& j, std::size_t i) { return j[i]; }

void json_vector_size_error(int n, LoadContext& ctx) {
  ctx.fail("expected an array of " + std::to_string(n) + " numbers");
}

ObjectRef json_object(const Json& j, LoadContext& ctx) { return ctx.object(j); }

Component* json_component(const Json& j, const ClassInfo& cls, LoadContext& ctx) { return ctx.component(j, cls); }

}  // namespace detail

// The template is read and parsed here, so a missing or damaged file fails the build of the object
// that names it. The leading '@' is optional.
void FieldTraits<PrefabAsset>::load(PrefabAsset& v, const Json& j, LoadContext& c) {
  std::string file = detail::json_text(j, c);
  if (!file.empty() && file[0] == '@') file.erase(0, 1);
  v.file = file;
  v.document = c.document(file);
}

void FieldTraits<PrefabFile>::load(PrefabFile& v, const Json& j, LoadContext& c) {
  std::string file = detail::json_text(j, c);
  if (!file.empty() && file[0] == '@') file.erase(0, 1);
  // Tested after the '@' is removed, so a lone "@" fails as well.
  if (file.empty()) c.fail("a template file needs a path");
  v.file = file;
}

// ---- the load context -------------------------------------------------------------

void LoadContext::fail(const std::string& what) const {
  // The message runs from the outside in, and empty parts are left out. With file a.json, object
  // path Truck/Wheel, component Motor and field speed it reads: a.json: object 'Truck/Wheel':
  // Motor.speed: expected a number, got a text.
  std::string msg = file_;
  if (!object_path_.empty()) msg += ": object '" + object_path_ + "'";
  if (!component_.empty())
    msg += ": " + component_ + (field_.empty() ? "" : "." + field_);
  else if (!field_.empty())
    msg += ": " + field_;
  throw ContentError(msg + ": " + what);
}

const std::filesystem::path& LoadContext::data_dir() const { return builder_->data_dir(); }

std::shared_ptr<const Json> LoadContext::document(const std::string& relative_file) {
  try {
    return builder_->document(relative_file);
  } catch (const ContentError& e) {
    // Raised again through fail so that the message also names the file, object and field that
    // asked for the document, not just the document itself.
    fail(e.what());
  }
}

// The first use of a key creates an empty slot, which the caller has to fill. The reference stays
// valid while other slots are added, since a std::map does not move its entries. forget_cache
// leaves these slots alone.
std::shared_ptr<void>& LoadContext::asset_slot(const std::string& key) { return builder_->assets_[key]; }

// Reads "#id", "#id/Child/Grandchild" or either with ":Class" at the end. Null and an empty text
// mean no object and give an empty reference; anything else that cannot be found fails. The class
// part is ignored here, and component() reads it.
ObjectRef LoadContext::object(const Json& j) {
  if (j.is_null()) return {};
  if (!j.is_string()) fail("expected an object reference \"#id\", got " + type_name(j));
  std::string text = j.get<std::string>();
  if (text.empty()) return {};
  if (text[0] != '#') fail("object reference '" + text + "' must start with '#'");
  std::size_t colon = text.find(':');
  // Cuts off the '#' and the class. In "#door:Lock" the colon is at index 5, so 4 characters from
  // index 1 give "door".
  std::string path = text.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
  std::size_t slash = path.find('/');
  std::string id = path.substr(0, slash);
  SceneObject* o = nullptr;
  // The build's own ids come first, then those of the original it was copied from. A reference
  // inside a copy thus reaches the copied object, and one to something outside the copy reaches
  // the original. An id whose object no longer resolves is passed over.
  for (Scope* s = scope_.get(); s && !o; s = s->fallback.get())
    if (auto it = s->ids.find(id); it != s->ids.end()) o = resolve(it->second);
  if (!o) fail("unknown object '#" + id + "'");
  // slash is the position of the '/' in front of the next child name. Each round steps down one
  // level, and the walk ends when no further '/' follows.
  while (slash != std::string::npos) {
    std::size_t next = path.find('/', slash + 1);
    std::string child = path.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
    ObjectRef c = o->find_child(child);
    if (!c) fail("'" + o->name() + "' has no child named '" + child + "' (in '" + text + "')");
    o = c.get();
    slash = next;
  }
  return ObjectRef(o);
}

// Without a class in the text, the object must have a component of the class the field asks for. A
// class after the colon picks a more specific one, and it must be a kind of cls because the caller
// treats the result as cls. An empty reference gives null and is no error.
Component* LoadContext::component(const Json& j, const ClassInfo& cls) {
  ObjectRef o = object(j);
  if (!o) return nullptr;
  std::string text = j.get<std::string>();
  const ClassInfo* want = &cls;
  if (std::size_t colon = text.find(':'); colon != std::string::npos) {
    want = ClassRegistry::get().find(text.substr(colon + 1));
    if (!want) fail("unknown class '" + text.substr(colon + 1) + "' in '" + text + "'");
    if (!want->is_a(cls)) fail("'" + want->name + "' is not a " + cls.name);
  }
  Component* c = o->find_component(*want);
  if (!c) fail("object '" + o->name() + "' has no " + want->name + " (in '" + text + "')");
  return c;
}

// ---- the builder ------------------------------------------------------------------

SceneBuilder::SceneBuilder(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}

std::shared_ptr<const Json> SceneBuilder::document(const std::string& relative_file) {
  // The key is the path exactly as written, so two spellings of one path are parsed and kept
  // separately.
  if (auto it = cache_.find(relative_file); it != cache_.end()) return it->second;
  if (relative_file.empty() || relative_file.find("..") != std::string::npos || relative_file[0] == '/')
    throw ContentError("'" + relative_file + "': a content file must be a path inside the data folder");
  std::filesystem::path path = data_dir_ / relative_file;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path.string() + ": cannot open the file");
  std::stringstream text;
  text << in.rdbuf();
  auto doc = std::make_shared<Json>();
  try {
    *doc = Json::parse(text.str(), nullptr, true, true);
  } catch (const Json::exception& e) {  // a syntax error, or a number too large to read
    throw ContentError(path.string() + ": not valid JSON: " + e.what());
  }
  if (!doc->is_object()) throw ContentError(path.string() + ": the file must hold a JSON object");
  // Stored only after all checks, so a file that failed is read again at the next request. Only
  // real reads raise reads_, and a cache hit costs a staged slice nothing.
  cache_[relative_file] = doc;
  ++reads_;
  return doc;
}

// Runs once the fields are set, because content_error judges the loaded values. An empty text
// means no complaint, and the first complaint ends the build.
void SceneBuilder::check_created() {
  for (Component* c : created_)
    if (std::string err = c->content_error(); !err.empty()) {
      SceneObject& o = c->scene_object();
      std::string file = o.source() ? o.source()->file + ": " : "";
      throw ContentError(file + "object '" + o.name() + "': " + c->info().name + ": " + err);
    }
}

// Runs build between begin_batch and end_batch, then loads the queued fields and checks the
// components. On an exception the world drops the batch and the exception goes on to the caller. A
// build must not start another batch, since the inner one would clear the lists the outer one
// still needs.
template <class F>
ObjectRef SceneBuilder::batch(F&& build) {
  pending_.clear();
  created_.clear();
  world().begin_batch();
  ObjectRef root;
  try {
    root = build();
    resolve_fields();
    check_created();
  } catch (...) {
    pending_.clear();
    created_.clear();
    // An exception can leave templates on the stack. If they stayed, a later build that places one
    // of them would be reported as a cycle.
    prefab_stack_.clear();
    world().abort_batch();
    throw;
  }
  // Emptied before end_batch, so a build started from within that call would not clear entries
  // that are still needed.
  pending_.clear();
  created_.clear();
  world().end_batch();
  return root;
}

namespace {

const Json& scene_objects(const Json& doc, LoadContext& ctx) {
  for (auto& [key, value] : doc.items())
    if (key != "name" && key != "objects" && key != "materials" && key != "comment")
      ctx.fail("unknown key '" + key + "' (a scene has name, objects and materials)");
  auto it = doc.find("objects");
  if (it == doc.end() || !it->is_array()) ctx.fail("a scene needs an array 'objects'");
  return *it;
}

// Counts the node and everything listed below it: an object with two children, one of which has a
// child, gives 4. A placed template counts as one, because its objects are in another file and are
// built together with the node. This matches how s.built is raised, so the share done ends at 1.
std::size_t count_nodes(const Json& node) {
  std::size_t n = 1;
  if (node.is_object())
    if (auto c = node.find("children"); c != node.end() && c->is_array())
      for (const Json& child : *c) n += count_nodes(child);
  return n;
}

// A slice stays a few milliseconds on a slow machine: this many objects, or field values,
// and never more than one file read.
constexpr std::size_t kObjectsPerSlice = 24;
constexpr std::size_t kFieldsPerSlice = 400;

}  // namespace

void SceneBuilder::build_scene(const std::string& relative_file, int scene_index) {
  // Read ahead of the batch, so a missing or damaged scene file fails before the world has begun
  // one.
  auto doc = document(relative_file);
  batch([&] {
    LoadContext ctx;
    ctx.builder_ = this;
    ctx.file_ = relative_file;
    auto scope = std::make_shared<Scope>();
    scope->file = relative_file;
    for (const Json& node : scene_objects(*doc, ctx))
      build_object(node, doc, relative_file, scope, {}, scene_index, "");
    // A scene can have many roots, so there is no single object to return.
    return ObjectRef();
  });
}

// Only records the request. The file is not read until the first stage_step.
void SceneBuilder::stage_scene(const std::string& relative_file, int scene_index) {
  drop_staged();
  staged_ = std::make_unique<Staged>();
  staged_->file = relative_file;
  staged_->scene_index = scene_index;
}

// Stays true after that build has failed or become whole, until it is finished or dropped.
bool SceneBuilder::staging(const std::string& relative_file, int scene_index) const {
  return staged_ && staged_->file == relative_file && staged_->scene_index == scene_index;
}

// The phases have fixed shares. With 30 of 60 nodes built it gives 0.05 + 0.75 * 0.5 = 0.425; with
// 100 of 400 fields set, 0.8 + 0.15 * 0.25 = 0.8375. The max with 1 avoids a division by zero for
// an empty scene. A failed build also reports 1, so use staged_whole to tell success.
double SceneBuilder::staged_progress() const {
  if (!staged_) return 0.0;
  const Staged& s = *staged_;
  switch (s.phase) {
    case Staged::Phase::Read:
      return 0.0;
    case Staged::Phase::Build:
      return 0.05 + 0.75 * static_cast<double>(s.built) / static_cast<double>(std::max<std::size_t>(1, s.nodes));
    case Staged::Phase::Resolve:
      return 0.8 +
             0.15 * static_cast<double>(s.resolved) / static_cast<double>(std::max<std::size_t>(1, s.pending.size()));
    case Staged::Phase::Check:
    case Staged::Phase::Preload:
      return 0.95;
    case Staged::Phase::Whole:
      return 1.0;
  }
  return 0.0;
}

bool SceneBuilder::staged_whole() const { return staged_ && staged_->phase == Staged::Phase::Whole && !staged_->error; }

bool SceneBuilder::stage_step() {
  // With nothing staged the answer is also true, so a loop that waits for the end does not hang.
  if (!staged_ || staged_->phase == Staged::Phase::Whole) return true;
  Staged& s = *staged_;
  // The builder's lists are the staged build's for the slice; code placing copies between
  // slices has its own.
  std::swap(pending_, s.pending);
  std::swap(created_, s.created);
  world().begin_staging();
  try {
    stage_slice(s);
  } catch (...) {
    // The error is kept rather than thrown, so a caller that steps once per frame just sees the
    // build end. finish_staged raises it later.
    s.error = std::current_exception();
    s.phase = Staged::Phase::Whole;
  }
  world().end_staging();
  std::swap(pending_, s.pending);
  std::swap(created_, s.created);
  prefab_stack_.clear();
  // The lists hold raw pointers to components of the staged objects, so they are emptied before
  // the world drops those objects. The Staged record itself stays, to carry the error.
  if (s.error) {
    s.pending.clear();
    s.created.clear();
    s.todo.clear();
    world().drop_staged();
  }
  return s.phase == Staged::Phase::Whole;
}

void SceneBuilder::stage_slice(Staged& s) {
  LoadContext ctx;
  ctx.builder_ = this;
  ctx.file_ = s.file;
  // The loops below compare reads_ with this value before each item, so an item that reads a file
  // is the last one of its slice.
  const std::size_t reads = reads_;
  switch (s.phase) {
    case Staged::Phase::Read: {
      s.doc = document(s.file);
      const Json& objects = scene_objects(*s.doc, ctx);
      s.scope = std::make_shared<Scope>();
      s.scope->file = s.file;
      for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        s.todo.push_back(StagedNode{&*it, {}, ""});
        s.nodes += count_nodes(*it);
      }
      s.phase = Staged::Phase::Build;
      return;
    }
    case Staged::Phase::Build:
      for (std::size_t n = 0; n < kObjectsPerSlice && !s.todo.empty() && reads_ == reads; ++n) {
        // Taken off the list before the build, because build_object appends this node's children
        // to the same list.
        StagedNode next = std::move(s.todo.back());
        s.todo.pop_back();
        const std::size_t before = s.todo.size();
        build_object(*next.node, s.doc, s.file, s.scope, next.parent, s.scene_index, next.parent_path, &s.todo);
        // Children come off the list first to last, as a whole build creates them.
        std::reverse(s.todo.begin() + static_cast<std::ptrdiff_t>(before), s.todo.end());
        ++s.built;
      }
      if (s.todo.empty()) s.phase = Staged::Phase::Resolve;
      return;
    case Staged::Phase::Resolve:
      for (std::size_t n = 0; n < kFieldsPerSlice && s.resolved < pending_.size() && reads_ == reads; ++n)
        resolve_field(pending_[s.resolved++]);
      if (s.resolved == pending_.size()) s.phase = Staged::Phase::Check;
      return;
    case Staged::Phase::Check:
      check_created();
      s.phase = Staged::Phase::Preload;
      return;
    case Staged::Phase::Preload:
      // Comes after the check, so preload sees components whose fields are loaded and accepted.
      for (Component* c : created_)
        if (auto* b = component_cast<Behaviour>(c)) world().guarded(*b, "preload", [b] { b->preload(); });
      s.phase = Staged::Phase::Whole;
      return;
    case Staged::Phase::Whole:
      return;
  }
}

// Blocks until the rest is built. The error is copied out before the reset destroys the record
// that holds it, and the builder is then free to stage another scene whether or not this one
// failed.
void SceneBuilder::finish_staged() {
  while (!stage_step()) {
  }
  std::exception_ptr error = staged_ ? staged_->error : nullptr;
  staged_.reset();
  if (error) std::rethrow_exception(error);
}

void SceneBuilder::drop_staged() {
  // After finish_staged there is no record left, so this returns early and does not touch the
  // objects that build handed over.
  if (!staged_) return;
  staged_.reset();
  world().drop_staged();
}

ObjectRef SceneBuilder::instantiate(const PrefabAsset& prefab, glm::vec3 position, glm::quat rotation, ObjectRef parent,
                                    int scene_index) {
  return batch([&] {
    // A prefab without a parsed document, such as one made from a bare path, is read here.
    auto doc = prefab.document ? prefab.document : document(prefab.file);
    LoadContext ctx;
    ctx.builder_ = this;
    ctx.file_ = prefab.file;
    auto it = doc->find("object");
    if (it == doc->end() || !it->is_object()) ctx.fail("a template file needs an object 'object'");
    auto scope = std::make_shared<Scope>();
    scope->file = prefab.file;
    // The template itself goes on the stack first, so a node inside it that places the same file
    // is caught at once.
    prefab_stack_ = {prefab.file};
    ObjectRef root = build_object(*it, doc, prefab.file, scope, parent, scene_index, "");
    prefab_stack_.clear();
    // Replaces the position and rotation the file gives the root; its scale stays as the file has
    // it.
    root->set_pose(position, rotation);
    return root;
  });
}

// The copy is built from the JSON the original came from, so field values that code changed since
// then are not carried over. The parent is the one passed in, not the original's. An object made
// without a file has no source and cannot be copied.
ObjectRef SceneBuilder::clone(const SceneObject& original, glm::vec3 position, glm::quat rotation, ObjectRef parent) {
  const auto& src = original.source();
  if (!src || !src->node)
    throw ContentError("object '" + original.name() + "' was not built from a file and cannot be copied");
  return batch([&] {
    auto scope = std::make_shared<Scope>();
    scope->file = src->file;
    scope->fallback = src->scope;
    ObjectRef root = build_object(*src->node, src->document, src->file, scope, parent, original.scene_index(), "");
    root->set_pose(position, rotation);
    return root;
  });
}

// Builds one object, either from the node's own components or by placing a template. Then the
// node's own keys are applied, its children are built or put on `later`, and overrides come last.
// Mistakes in the structure fail here, while wrong field values show up when the queue is worked
// off.
ObjectRef SceneBuilder::build_object(const Json& node, const std::shared_ptr<const Json>& doc, const std::string& file,
                                     const std::shared_ptr<Scope>& scope, ObjectRef parent, int scene_index,
                                     const std::string& parent_path, std::vector<StagedNode>* later) {
  LoadContext ctx;
  ctx.builder_ = this;
  ctx.file_ = file;
  ctx.scope_ = scope;
  if (!node.is_object()) ctx.fail("an object must be a JSON object, got " + type_name(node));
  std::string name;
  // A placed template may leave out the name and keep the one from its own file.
  if (auto n = node.find("name"); n != node.end()) {
    ctx.field_ = "name";
    name = detail::json_text(*n, ctx);
    ctx.field_.clear();
  } else if (node.find("prefab") == node.end()) {
    ctx.fail("an object needs a 'name'");
  }
  std::string path = parent_path.empty() ? name : parent_path + "/" + name;
  ctx.object_path_ = path;
  for (auto& [key, value] : node.items())
    if (!object_keys().count(key)) ctx.fail("unknown key '" + key + "'");

  ObjectRef ref;
  if (auto pf = node.find("prefab"); pf != node.end()) {
    std::string pfile = detail::json_text(*pf, ctx);
    if (!pfile.empty() && pfile[0] == '@') pfile.erase(0, 1);
    // The stack holds the templates being built right now. If a.json places b.json and b.json
    // places a.json, the second a.json is found in the stack; without this test the recursion
    // would not end.
    for (const std::string& open : prefab_stack_)
      if (open == pfile) ctx.fail("template '" + pfile + "' places itself (a cycle of templates)");
    auto pdoc = ctx.document(pfile);
    auto root_node = pdoc->find("object");
    if (root_node == pdoc->end() || !root_node->is_object())
      ctx.fail("template '" + pfile + "' needs an object 'object'");
    // A fresh scope with no fallback: ids inside the template are not visible to the placing file,
    // nor the other way round. An 'id' on the placing node goes into the outer scope and names the
    // template's root.
    auto pscope = std::make_shared<Scope>();
    pscope->file = pfile;
    // Paths inside the template file start at its root, as that file is read.
    prefab_stack_.push_back(pfile);
    // `later` is not passed on, so a template is built in full within the slice that reaches it.
    ref = build_object(*root_node, pdoc, pfile, pscope, parent, scene_index, "");
    prefab_stack_.pop_back();
    SceneObject& o = *ref;
    if (!name.empty()) o.name_ = name;
    // A copy of the placed template places it again, overrides and all.
    o.source_ = std::make_shared<ObjectSource>(ObjectSource{doc, &node, file, scope});
  } else {
    SceneObject& o = world().create(name, parent, scene_index);
    ref = ObjectRef(&o);
    o.source_ = std::make_shared<ObjectSource>(ObjectSource{doc, &node, file, scope});
    if (auto c = node.find("components"); c != node.end()) {
      if (!c->is_array()) ctx.fail("'components' must be an array");
      for (const Json& comp : *c) {
        if (!comp.is_object()) ctx.fail("a component must be a JSON object");
        auto t = comp.find("type");
        if (t == comp.end()) ctx.fail("a component needs a 'type'");
        std::string type = detail::json_text(*t, ctx);
        const ClassInfo* cls = ClassRegistry::get().find(type);
        if (!cls) ctx.fail("unknown class '" + type + "'");
        if (!cls->create) ctx.fail("class '" + type + "' cannot be placed in a scene");
        Component& added = attach_component(o, cls->create());
        created_.push_back(&added);
        for (auto& [key, value] : comp.items()) {
          if (key == "type" || key == "comment") continue;
          // "enabled" is a flag of every component rather than a field of the class. It needs no
          // reference lookup and is set at once.
          if (key == "enabled") {
            ctx.component_ = type;
            ctx.field_ = key;
            added.enabled_ = detail::json_bool(value, ctx);
            ctx.component_.clear();
            ctx.field_.clear();
            continue;
          }
          const FieldInfo* f = cls->find_field(key);
          if (!f) {
            ctx.component_ = type;
            ctx.fail("unknown field '" + key + "'");
          }
          // Loading waits until the other objects exist. &value points into the parsed document,
          // which must stay alive until the field is loaded.
          pending_.push_back(PendingField{&added, f, &value, scope, file, path, type});
        }
      }
    }
  }
  SceneObject& o = *ref;
  // Paths in a file name children, so siblings there need distinct names; copies placed
  // by code (the roots of their own build) need not.
  if (SceneObject* p = parent.get(); p && !parent_path.empty())
    for (ObjectId sibling : p->children_)
      if (SceneObject* s = resolve(sibling); s && s != &o && s->name_ == o.name_)
        ctx.fail("two children of '" + p->name() + "' are named '" + o.name_ + "'");
  // For a placed template these keys replace what its file set on the root, and keys not given
  // here keep the template's values. Rotation is read as Euler angles in degrees. The members are
  // written directly, so neither set_active nor the pose setters run.
  for (auto& [key, value] : node.items()) {
    ctx.field_ = key;
    if (key == "tag")
      o.tag_ = detail::json_text(value, ctx);
    else if (key == "active")
      o.active_self_ = detail::json_bool(value, ctx);
    else if (key == "survives")
      o.survives_ = detail::json_bool(value, ctx);
    else if (key == "position")
      o.local_position_ = read_vec3(value, ctx);
    else if (key == "rotation")
      o.local_rotation_ = glm::quat(glm::radians(read_vec3(value, ctx)));
    else if (key == "scale")
      o.local_scale_ = read_vec3(value, ctx);
    else if (key == "id") {
      std::string id = detail::json_text(value, ctx);
      // These characters separate the parts of a reference such as "#id/Child:Class", so an id
      // that held one could not be looked up.
      if (id.empty() || id.find_first_of("/:#") != std::string::npos) ctx.fail("id '" + id + "' must be a plain word");
      // emplace does not replace an existing entry and reports false, which is how a repeated id
      // within one scope is found.
      if (!scope->ids.emplace(id, o.id()).second) ctx.fail("two objects have the id '" + id + "'");
    }
  }
  ctx.field_.clear();
  if (auto c = node.find("children"); c != node.end()) {
    if (node.find("prefab") != node.end()) ctx.fail("a placed template cannot list 'children'");
    if (!c->is_array()) ctx.fail("'children' must be an array");
    for (const Json& child : *c)
      if (later)
        later->push_back(StagedNode{&child, ref, path});
      else
        build_object(child, doc, file, scope, ref, scene_index, path);
  }
  // The template's own fields are already queued, so overrides land behind them and, as the queue
  // runs in order, are loaded last and win. With nested templates the outermost file's override
  // wins for the same reason. References in an override use the ids of the placing file.
  if (auto s = node.find("set"); s != node.end()) {
    if (node.find("prefab") == node.end()) ctx.fail("'set' overrides values of a placed template only");
    if (!s->is_object()) ctx.fail("'set' must be a JSON object");
    for (auto& [key, value] : s->items()) add_override(o, key, value, file, scope, path);
  }
  return ref;
}

void SceneBuilder::add_override(SceneObject& root, const std::string& key, const Json& value, const std::string& file,
                                const std::shared_ptr<Scope>& scope, const std::string& path) {
  LoadContext ctx;
  ctx.builder_ = this;
  ctx.file_ = file;
  ctx.object_path_ = path;
  // In "Cab/Door:Lock.open" the last colon is at 8 and the last dot at 13, which gives the path
  // "Cab/Door", the class "Lock" and the field "open". A dot inside a child name does no harm, as
  // in "Wheel.L:Motor.speed", but "Wheel.L:Motor" fails because its only dot stands before the
  // colon.
  std::size_t colon = key.rfind(':');
  std::size_t dot = key.rfind('.');
  if (dot == std::string::npos || (colon != std::string::npos && dot < colon))
    ctx.fail("override '" + key + "' must read \"Child/Path:Class.field\" or \"Class.field\"");
  std::string child_path = colon == std::string::npos ? "" : key.substr(0, colon);
  std::size_t cls_start = colon == std::string::npos ? 0 : colon + 1;
  std::string cls_name = key.substr(cls_start, dot - cls_start);
  std::string field_name = key.substr(dot + 1);
  SceneObject* target = &root;
  std::size_t pos = 0;
  // Steps down one child per part. With no path before the class, the target stays the template's
  // root.
  while (!child_path.empty() && pos <= child_path.size()) {
    std::size_t next = child_path.find('/', pos);
    std::string part = child_path.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    ObjectRef c = target->find_child(part);
    if (!c) ctx.fail("override '" + key + "': '" + target->name() + "' has no child named '" + part + "'");
    target = c.get();
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  const ClassInfo* cls = ClassRegistry::get().find(cls_name);
  if (!cls) ctx.fail("override '" + key + "': unknown class '" + cls_name + "'");
  Component* comp = target->find_component(*cls);
  if (!comp) ctx.fail("override '" + key + "': '" + target->name() + "' has no " + cls_name);
  if (field_name == "enabled") {
    comp->enabled_ = detail::json_bool(value, ctx);
    return;
  }
  const FieldInfo* f = cls->find_field(field_name);
  if (!f) ctx.fail("override '" + key + "': unknown field '" + field_name + "'");
  // Used for messages only: an error then names the overridden object together with the file that
  // holds the override.
  std::string target_path = child_path.empty() ? path : path + "/" + child_path;
  pending_.push_back(PendingField{comp, f, &value, scope, file, target_path, cls_name});
}

// The context build_object used is gone by now, so it is rebuilt from what the queue entry stored.
// Messages and id lookups then work as if the field were read in place.
void SceneBuilder::resolve_field(const PendingField& p) {
  LoadContext ctx;
  ctx.builder_ = this;
  ctx.scope_ = p.scope;
  ctx.file_ = p.file;
  ctx.object_path_ = p.object_path;
  ctx.component_ = p.component_name;
  ctx.field_ = p.field->name;
  ctx.object_ = p.component->object().get();
  p.field->load(p.component, *p.value, ctx);
}

void SceneBuilder::resolve_fields() {
  for (const PendingField& p : pending_) resolve_field(p);
}

}  // namespace hl
