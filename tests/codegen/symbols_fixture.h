// Builders of the compiler's structures for the symbol and expression tests:
// scopes whose symbols are stored under given (already normalised) names,
// and expression nodes of every kind the queries look at.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "codegen/symbols.h"
#include "hx3/codegen.h"
#include "hx3/vocabulary.h"

namespace codegentest {

// A scope that owns its symbols, their names and its buckets.
class Scope {
public:
    explicit Scope(uint32_t bucketCount = 8, zrhxSymbolTable* enclosing = nullptr,
                   zrPool* allocator = nullptr)
        : buckets_(bucketCount, nullptr) {
        table_.enclosing = enclosing;
        table_.buckets = buckets_.data();
        table_.allocator = allocator;
        table_.bucketCount = bucketCount;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Stores a symbol under the name as given (the caller gives it in its
    // normalised form), at the end of its bucket's chain.
    zrhxSymbol* add(const std::u16string& storedName, uint32_t kind = ZRHX_SymVar,
                    uint32_t type = ZRHX_TypeInt) {
        names_.push_back(storedName);
        zrhxSymbol& symbol = symbols_.emplace_back();
        symbol.name = names_.back().data();
        symbol.nameLength = static_cast<int32_t>(storedName.size());
        symbol.kind = kind;
        symbol.type = type;
        symbol.hash = zrhxSymNameHash(symbol.name, symbol.nameLength);
        zrhxSymbol** link = &buckets_[(table_.bucketCount - 1) & symbol.hash];
        while (*link) link = &(*link)->nextInBucket;
        *link = &symbol;
        ++table_.symbolCount;
        return &symbol;
    }

    zrhxSymbolTable* table() { return &table_; }

private:
    zrhxSymbolTable table_{};
    std::vector<zrhxSymbol*> buckets_;
    std::deque<zrhxSymbol> symbols_;
    std::deque<std::u16string> names_;
};

// Expression nodes that live as long as the builder.
class Tree {
public:
    zrhxExprNode* scalar(zrhxSymbol* symbol) {
        zrhxExprNode* node = make(ZRHXC_ExprScalar);
        node->link.symbol = symbol;
        return node;
    }
    zrhxExprNode* paren(zrhxExprNode* inner) {
        zrhxExprNode* node = make(ZRHXC_ExprParen);
        node->link.node = inner;
        return node;
    }
    zrhxExprNode* unary(int32_t op, zrhxExprNode* operand) {
        zrhxExprNode* node = make(ZRHXC_ExprUnOp);
        node->link.op = op;
        node->operand1 = operand;
        return node;
    }
    zrhxExprNode* binary(int32_t op, zrhxExprNode* left, zrhxExprNode* right) {
        zrhxExprNode* node = make(ZRHXC_ExprBinOp);
        node->link.op = op;
        node->operand1 = left;
        node->operand2 = right;
        return node;
    }
    zrhxExprNode* arr(zrhxExprNode* linked) {
        zrhxExprNode* node = make(ZRHXC_ExprArr);
        node->link.node = linked;
        return node;
    }
    zrhxExprNode* make(uint32_t kind) {
        zrhxExprNode& node = nodes_.emplace_back();
        node.kind = kind;
        return &node;
    }

private:
    std::deque<zrhxExprNode> nodes_;
};

// Symbols that are not in any scope.
class Symbols {
public:
    zrhxSymbol* make(uint32_t kind, uint32_t type, uint64_t flags = 0) {
        zrhxSymbol& symbol = symbols_.emplace_back();
        symbol.kind = kind;
        symbol.type = type;
        symbol.flags = flags;
        return &symbol;
    }
    zrhxSymbol* literal(uint32_t type, uint64_t flags = ZRHX_SYM_CONS) {
        return make(ZRHX_SymLiteral, type, flags);
    }
    zrhxSymbol* variable(uint32_t type = ZRHX_TypeInt) { return make(ZRHX_SymVar, type); }

private:
    std::deque<zrhxSymbol> symbols_;
};

}  // namespace codegentest
