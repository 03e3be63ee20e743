import { render, renderHook, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useConfirm } from './confirm/ConfirmProvider';
import { Button } from './ui/button';

describe('Button', () => {
  it('lends its classes and attributes to a link with asChild', () => {
    render(
      <Button asChild variant="outline" size="sm">
        <a href="/settings">设置</a>
      </Button>,
    );
    const link = screen.getByRole('link', { name: '设置' });
    expect(link.tagName).toBe('A');
    expect(link.querySelector('button')).toBeNull();
    expect(link.dataset).toMatchObject({ slot: 'button', variant: 'outline', size: 'sm' });
    expect(link.className).toContain('h-8');
  });

  it('lets a caller class replace the conflicting variant class and sets no type', () => {
    render(<Button className="bg-red-500">删除</Button>);
    const button = screen.getByRole('button', { name: '删除' });
    expect(button.classList.contains('bg-red-500')).toBe(true);
    expect(button.classList.contains('bg-primary')).toBe(false);
    expect(button.hasAttribute('type')).toBe(false);
  });
});

it('useConfirm outside its provider says so', () => {
  expect(() => renderHook(() => useConfirm())).toThrow('useConfirm 必须在 ConfirmProvider 内使用');
});
