#!/usr/bin/python3
"""Writes the game's resource binding tables from data/resource-ids.txt.

Usage: gen_resource_ids.py <resource-ids.txt> <ids folder> [<binders folder>]

Writes ResourceIds.h and ResourceIds.cpp into the ids folder: the id numbers, one typed global per id, the
name and slot tables indexed by id and the three fetches by id. With a binders folder it also writes
ResourceBinding.h and ResourceBinding.cpp there: one binder per resource group, which fetches the group's
loaded resources from the resource manager into their globals, and BindResourceGroup, which picks a binder by
group name. Files are only rewritten when their text changes, so an unchanged list does not rebuild the game.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import resource_ids  # noqa: E402

GLOBAL_TYPES = {"image": "Lumo::Image*", "font": "Lumo::Font*", "sound": "int32_t"}
KIND_CODES = {"image": 0, "sound": 1, "font": 2}


def header(ids):
    out = []
    out.append("// Generated from data/resource-ids.txt by tools/datagen/gen_resource_ids.py; edit the list, not this file.")
    out.append("// The game's resource ids: their numbers, one typed global per id (named as the id), the name and slot")
    out.append("// tables indexed by id, and the fetches by id.")
    out.append("#pragma once")
    out.append("")
    out.append("#include <cstdint>")
    out.append("")
    out.append("namespace Lumo {")
    out.append("class Image;")
    out.append("class Font;")
    out.append("} // namespace Lumo")
    out.append("")
    out.append("namespace Mervale {")
    out.append("")
    out.append("// A resource number: the position of the id in the manifest, 0 to 699; 504 belongs to no resource.")
    out.append("using ResourceId = int32_t;")
    out.append("")
    out.append("// One past the last id: stands for no resource wherever an id is returned.")
    out.append("constexpr ResourceId RESOURCE_ID_NONE = %d;" % resource_ids.COUNT)
    out.append("// Number of entries of the tables below (one per number, the unused %d included)." % resource_ids.GAP)
    out.append("constexpr int RESOURCE_TABLE_SIZE = %d;" % resource_ids.COUNT)
    out.append("")
    out.append("// The number of each id, named as the id with \"_ID\" appended.")
    group = None
    for rid in ids:
        if rid.group != group:
            group = rid.group
            out.append("// Group \"%s\"." % group)
        out.append("constexpr ResourceId %s_ID = %d;" % (rid.name, rid.number))
    out.append("")
    out.append("// The typed globals: images and fonts as pointers owned by the resource manager, sounds as sound ids.")
    out.append("// All start at zero and hold what was stored last.")
    for rid in ids:
        out.append("extern %s %s;" % (GLOBAL_TYPES[rid.kind], rid.name))
    out.append("")
    out.append("// The id names indexed by number; the entry of the unused number is null.")
    out.append("extern const char* const ResourceNameTable[RESOURCE_TABLE_SIZE];")
    out.append("// The address of each id's typed global indexed by number; the entry of the unused number is null.")
    out.append("extern void* const ResourceSlotTable[RESOURCE_TABLE_SIZE];")
    out.append("")
    out.append("// The image, font or sound id that the global of an id holds; no loading. A number outside the table,")
    out.append("// the unused number, or an id of another kind gives null (image, font) or 0 (sound).")
    out.append("Lumo::Image* FetchImageById(ResourceId id);")
    out.append("Lumo::Font* FetchFontById(ResourceId id);")
    out.append("int32_t FetchSoundById(ResourceId id);")
    out.append("")
    out.append("} // namespace Mervale")
    return "\n".join(out) + "\n"


def source(ids):
    numbered = {rid.number: rid for rid in ids}
    out = []
    out.append("// Generated from data/resource-ids.txt by tools/datagen/gen_resource_ids.py; edit the list, not this file.")
    out.append("#include \"game/model/ResourceIds.h\"")
    out.append("")
    out.append("namespace Mervale {")
    out.append("")
    for rid in ids:
        out.append("%s %s = %s;" % (GLOBAL_TYPES[rid.kind], rid.name, "0" if rid.kind == "sound" else "nullptr"))
    out.append("")
    out.append("const char* const ResourceNameTable[RESOURCE_TABLE_SIZE] = {")
    for number in range(resource_ids.COUNT):
        rid = numbered.get(number)
        out.append("    %s," % ('"%s"' % rid.name if rid else "nullptr"))
    out.append("};")
    out.append("")
    out.append("void* const ResourceSlotTable[RESOURCE_TABLE_SIZE] = {")
    for number in range(resource_ids.COUNT):
        rid = numbered.get(number)
        out.append("    %s," % ("&%s" % rid.name if rid else "nullptr"))
    out.append("};")
    out.append("")
    out.append("namespace {")
    out.append("")
    out.append("// The kind of each number: 0 image, 1 sound, 2 font, -1 for the unused number. The fetches check it, so a")
    out.append("// slot is never read as a global of another type.")
    out.append("const int8_t kResourceKindTable[RESOURCE_TABLE_SIZE] = {")
    row = []
    for number in range(resource_ids.COUNT):
        rid = numbered.get(number)
        row.append("%d," % (KIND_CODES[rid.kind] if rid else -1))
        if len(row) == 25:
            out.append("    " + " ".join(row))
            row = []
    if row:
        out.append("    " + " ".join(row))
    out.append("};")
    out.append("")
    out.append("void* SlotOfKind(ResourceId id, int kind) {")
    out.append("    if (id < 0 || id >= RESOURCE_TABLE_SIZE || kResourceKindTable[id] != kind)")
    out.append("        return nullptr;")
    out.append("    return ResourceSlotTable[id];")
    out.append("}")
    out.append("")
    out.append("} // namespace")
    out.append("")
    out.append("Lumo::Image* FetchImageById(ResourceId id) {")
    out.append("    void* slot = SlotOfKind(id, 0);")
    out.append("    return slot ? *static_cast<Lumo::Image**>(slot) : nullptr;")
    out.append("}")
    out.append("")
    out.append("Lumo::Font* FetchFontById(ResourceId id) {")
    out.append("    void* slot = SlotOfKind(id, 2);")
    out.append("    return slot ? *static_cast<Lumo::Font**>(slot) : nullptr;")
    out.append("}")
    out.append("")
    out.append("int32_t FetchSoundById(ResourceId id) {")
    out.append("    void* slot = SlotOfKind(id, 1);")
    out.append("    return slot ? *static_cast<int32_t*>(slot) : 0;")
    out.append("}")
    out.append("")
    out.append("} // namespace Mervale")
    return "\n".join(out) + "\n"


FETCHES = {
    "image": "manager->GetImageThrow(\"%s\").GetImage()",
    "sound": "manager->GetSoundThrow(\"%s\")",
    "font": "manager->GetFontThrow(\"%s\")",
}


def binder_name(group):
    """"Init" -> BindInitGroup, "Fonts_eu" -> BindFontsEuGroup."""
    return "Bind%sGroup" % "".join(part[:1].upper() + part[1:] for part in group.split("_"))


def binding_header(ids):
    out = []
    out.append("// Generated from data/resource-ids.txt by tools/datagen/gen_resource_ids.py; edit the list, not this file.")
    out.append("// The binding of the resource ids by group: one binder per resource group copies the group's loaded")
    out.append("// resources from the resource manager into their typed globals (game/model/ResourceIds.h).")
    out.append("#pragma once")
    out.append("")
    out.append("#include <string>")
    out.append("")
    out.append("namespace Lumo {")
    out.append("class ResourceManager;")
    out.append("} // namespace Lumo")
    out.append("")
    out.append("namespace Mervale {")
    out.append("")
    out.append("// The binder of the group named exactly so (case-sensitive, whole text); false without doing anything for")
    out.append("// any other name.")
    out.append("bool BindResourceGroup(Lumo::ResourceManager* manager, const std::string& group);")
    out.append("")
    out.append("// Each sets ReverseIdMapStale, then fetches the group's ids in the byte order of their names with the")
    out.append("// manager's lookups that never load, storing each into its global. True when every one was there; false")
    out.append("// at the first that was not (the manager holds its message; the ids fetched before it keep their new")
    out.append("// values, the others their old ones).")
    for group in resource_ids.groups(ids):
        out.append("bool %s(Lumo::ResourceManager* manager);" % binder_name(group))
    out.append("")
    out.append("// Puts every global back to its unbound value (no picture, no font, sound 0) and sets ReverseIdMapStale:")
    out.append("// the manager that loaded them frees them when it goes.")
    out.append("void UnbindResources();")
    out.append("")
    out.append("} // namespace Mervale")
    return "\n".join(out) + "\n"


def binding_source(ids):
    out = []
    out.append("// Generated from data/resource-ids.txt by tools/datagen/gen_resource_ids.py; edit the list, not this file.")
    out.append("#include \"game/app/ResourceBinding.h\"")
    out.append("")
    out.append("#include \"game/model/ResourceIds.h\"")
    out.append("#include \"game/model/ResourceLookups.h\"")
    out.append("#include \"graphics/SharedImageHandle.h\"")
    out.append("#include \"resources/ResourceManager.h\"")
    out.append("")
    out.append("namespace Mervale {")
    for group in resource_ids.groups(ids):
        members = sorted((rid for rid in ids if rid.group == group), key=lambda rid: rid.name.encode("ascii"))
        out.append("")
        out.append("bool %s(Lumo::ResourceManager* manager) {" % binder_name(group))
        out.append("    ReverseIdMapStale = true;")
        out.append("    try {")
        for rid in members:
            out.append("        %s = %s;" % (rid.name, FETCHES[rid.kind] % rid.name))
        out.append("    } catch (const Lumo::ResourceManagerException&) {")
        out.append("        return false;")
        out.append("    }")
        out.append("    return true;")
        out.append("}")
    out.append("")
    out.append("bool BindResourceGroup(Lumo::ResourceManager* manager, const std::string& group) {")
    for group in resource_ids.groups(ids):
        out.append("    if (group == \"%s\")" % group)
        out.append("        return %s(manager);" % binder_name(group))
    out.append("    return false;")
    out.append("}")
    out.append("")
    out.append("void UnbindResources() {")
    out.append("    ReverseIdMapStale = true;")
    for rid in sorted(ids, key=lambda rid: rid.name.encode("ascii")):
        out.append("    %s = %s;" % (rid.name, "0" if rid.kind == "sound" else "nullptr"))
    out.append("}")
    out.append("")
    out.append("} // namespace Mervale")
    return "\n".join(out) + "\n"


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write("usage: gen_resource_ids.py <resource-ids.txt> <ids folder> [<binders folder>]\n")
        return 2
    try:
        ids = resource_ids.read(argv[1])
    except resource_ids.DataError as e:
        sys.stderr.write("error: %s\n" % e)
        return 1
    os.makedirs(argv[2], exist_ok=True)
    write_if_changed(os.path.join(argv[2], "ResourceIds.h"), header(ids))
    write_if_changed(os.path.join(argv[2], "ResourceIds.cpp"), source(ids))
    if len(argv) == 4:
        os.makedirs(argv[3], exist_ok=True)
        write_if_changed(os.path.join(argv[3], "ResourceBinding.h"), binding_header(ids))
        write_if_changed(os.path.join(argv[3], "ResourceBinding.cpp"), binding_source(ids))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
