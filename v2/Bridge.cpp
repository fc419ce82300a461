/*
 * Rebuilds a value for the other machine by a switch on its tag, one function for each direction;
 * the two are not exact inverses, as a double goes out at full width and comes back as binary32.
 */
#include "v2/Bridge.h"

namespace v2 {

vm::Value toV3(const Value& v) {
  vm::Value out;
  switch (v.tag()) {
    case tInt: out.setInt(v.asInt()); break;
    case tChar: out.setChar(v.asChar()); break;
    case tFloat: out.setFloat(double(v.asFloat())); break;
    case tDouble: out.setFloat(v.asDouble()); break;
    case tString:
      if (v.textRecord()) out.shareText(v.textRecord());
      else out.setString(u"");
      break;
    case tReturn: out.setTagged(vm::vtAddr, v.asInt()); break;
    case tFrame: out.setTagged(vm::vtStackIndex, v.asInt()); break;
    // An unlisted tag keeps its number and its payload word, read as an int.
    default: out.setTagged(v.tag(), v.asInt()); break;
  }
  return out;
}

Value fromV3(const vm::Value& v) {
  switch (v.type()) {
    case vm::vtChar: return Value::ofChar(v.asChar());
    case vm::vtFloat: return Value::ofFloat(float(v.asFloat()));
    case vm::vtString: return v.textRecord() ? Value::sharing(v.textRecord()) : Value::ofTagged(tString, 0);
    case vm::vtAddr: return Value::ofTagged(tReturn, uint32_t(v.asInt()));
    case vm::vtStackIndex: return Value::ofTagged(tFrame, uint32_t(v.asInt()));
    case vm::vtInt: return Value::ofInt(v.asInt());
    // The older side gets an int for a type not listed above: 0 for the two types without a value,
    // otherwise the payload.
    default: return Value::ofInt(v.type() == vm::vtNone || v.type() == vm::vtVoid ? 0 : v.asInt());
  }
}

}  // namespace v2
